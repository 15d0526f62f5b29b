#include "Platform/Foundation/testing/MainLoopTest.h"

#include <stdlib.h>

#include <filesystem>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"

namespace fnd::test {

namespace {
// Clocks stay alive after their test: a straggling worker may still read the last one.
std::vector<std::unique_ptr<VirtualClock>>& retiredClocks() {
    static auto* clocks = new std::vector<std::unique_ptr<VirtualClock>>;
    return *clocks;
}

// Points the application's folders into the test root and forgets cached state of the
// previous test.
void resetForTest(const std::string& root) {
    AppPaths::useTestRoot(root);
    NSUserDefaults::resetStandardUserDefaults();
}
}  // namespace

void MainLoopTest::SetUp() {
    Diag::setAssertionsAbort(true);
    m_capture = std::make_unique<Diag::Capture>();
    m_clock = std::make_unique<VirtualClock>();
    MainLoop::initialize(m_clock.get());
    char pattern[] = "/tmp/fnd-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    m_root = made;
    resetForTest(m_root);
}

void MainLoopTest::TearDown() {
    MainLoop::runUntilIdle();
    for (const DiagEntry& e : m_capture->entries()) {
        if (e.level < DiagLevel::Warning) continue;
        bool declared = false;
        for (const auto& [category, text] : m_expected) {
            if (e.category == category && e.text.find(text) != std::string::npos) declared = true;
        }
        EXPECT_TRUE(declared) << "undeclared diag " << diagLevelName(e.level) << " " << e.category
                              << ": " << e.text;
    }
    m_capture.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
    retiredClocks().push_back(std::move(m_clock));
}

void MainLoopTest::expectDiag(const std::string& category, const std::string& textPart) {
    m_expected.emplace_back(category, textPart);
}

}  // namespace fnd::test
