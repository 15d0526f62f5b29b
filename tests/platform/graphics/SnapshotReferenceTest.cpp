// Snapshot comparison against reference pictures: a missing reference fails unless new ones
// are asked for, and then it is written once and never replaced; every name the tests compare
// has its committed reference, and every committed reference is compared by some test.
#include <gtest/gtest-spi.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tests/support/SourceScan.h"

namespace {

namespace fs = std::filesystem;

// Sources outside tests/ whose page names a test compares whole, page by page.
constexpr const char* kComparedPageSources[] = {"Platform/UIKit/Gallery/GalleryPages.cpp"};

std::string sourceText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool comparesSnapshots(const std::string& source) {
    return source.find("expectSnapshot") != std::string::npos ||
           source.find("expectMatchesReference") != std::string::npos;
}

// The quoted names in a text that could be snapshot names (letters, digits, '-' and '_').
std::set<std::string> quotedNames(const std::string& text) {
    static const std::regex quoted(R"re("([A-Za-z0-9_-]+)")re");
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

// The names a source hands to expectSnapshot or expectMatchesReference as literals.
std::set<std::string> namesComparedByLiteral(const std::string& source) {
    static const std::regex call(
        R"re((?:expectSnapshot|expectMatchesReference)\s*\(([^;]*)\)\s*;)re");
    std::set<std::string> names;
    source_scan::forEachMatchAt(source, {"expectSnapshot", "expectMatchesReference"}, call,
                                [&](const std::smatch& match) {
                                    for (const auto& n : quotedNames(match[1])) names.insert(n);
                                });
    return names;
}

using gfx::test::GraphicsTest;
using gfx::test::kWriteReferencesVariable;

// Sets or clears the write switch for one test, whatever the run was started with.
class WriteSwitch {
public:
    explicit WriteSwitch(const char* value) {
        if (const char* old = std::getenv(kWriteReferencesVariable)) m_old = old;
        if (value)
            setenv(kWriteReferencesVariable, value, 1);
        else
            unsetenv(kWriteReferencesVariable);
    }
    ~WriteSwitch() {
        if (m_old)
            setenv(kWriteReferencesVariable, m_old->c_str(), 1);
        else
            unsetenv(kWriteReferencesVariable);
    }

private:
    std::optional<std::string> m_old;
};

class SnapshotReferenceTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        m_references = std::filesystem::path(tempRoot()) / "references";
    }
    // A 20 × 10 picture of grey `shade` whose first `changed` pixels of the top row are red.
    std::string picture(const std::string& file, int changed = 0, int width = 20,
                        int shade = 128) const {
        QImage image(width, 10, QImage::Format_RGBA8888);
        image.fill(QColor(shade, shade, shade));
        for (int x = 0; x < changed; ++x) image.setPixelColor(x, 0, QColor(255, 0, 0));
        const std::string path = (std::filesystem::path(tempRoot()) / (file + ".png")).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
        return path;
    }
    std::filesystem::path reference(const std::string& name) const {
        return m_references / (name + ".png");
    }
    std::filesystem::path m_references;
};

TEST_F(SnapshotReferenceTest, MissingReferenceFailsAndNamesTheSwitch) {
    for (const char* value : {static_cast<const char*>(nullptr), "0", "yes"}) {
        SCOPED_TRACE(value ? value : "unset");
        const WriteSwitch off(value);
        const std::string path = picture("got");
        EXPECT_NONFATAL_FAILURE(gfx::test::expectMatchesReferenceIn(m_references, path, "fresh"),
                                "UIK_WRITE_REFERENCES=1");
        EXPECT_FALSE(std::filesystem::exists(reference("fresh")));
    }
}

TEST_F(SnapshotReferenceTest, SwitchWritesAMissingReferenceOnceAndNeverReplacesIt) {
    const WriteSwitch on("1");
    gfx::test::expectMatchesReferenceIn(m_references, picture("first"), "fresh");
    ASSERT_TRUE(std::filesystem::exists(reference("fresh")));
    EXPECT_EQ(QImage(QString::fromStdString(reference("fresh").string())).pixelColor(0, 0),
              QColor(128, 128, 128));

    // The next, different picture is compared with the one kept, not written over it.
    const std::string changed = picture("second", 20);
    EXPECT_NONFATAL_FAILURE(gfx::test::expectMatchesReferenceIn(m_references, changed, "fresh"),
                            "pixels differ");
    EXPECT_EQ(QImage(QString::fromStdString(reference("fresh").string())).pixelColor(0, 0),
              QColor(128, 128, 128));
}

TEST_F(SnapshotReferenceTest, ComparisonKeepsToleranceShareAndSize) {
    const WriteSwitch off(nullptr);
    std::filesystem::create_directories(m_references);
    std::filesystem::copy_file(picture("base"), reference("base"));
    // Each channel within 8; of the 200 pixels one may differ (0.5 %), two may not.
    gfx::test::expectMatchesReferenceIn(m_references, picture("near", 0, 20, 136), "base");
    gfx::test::expectMatchesReferenceIn(m_references, picture("one", 1), "base");
    EXPECT_NONFATAL_FAILURE(
        gfx::test::expectMatchesReferenceIn(m_references, picture("far", 0, 20, 137), "base"),
        "200 pixels differ");
    EXPECT_NONFATAL_FAILURE(
        gfx::test::expectMatchesReferenceIn(m_references, picture("two", 2), "base"),
        "2 pixels differ");
    EXPECT_NONFATAL_FAILURE(
        gfx::test::expectMatchesReferenceIn(m_references, picture("wide", 0, 21), "base"),
        "21x10 against the 20x10");
    EXPECT_NONFATAL_FAILURE(
        gfx::test::expectMatchesReferenceIn(
            m_references, (std::filesystem::path(tempRoot()) / "none.png").string(), "base"),
        "no picture at");
}

TEST(SnapshotNamesTest, EveryComparedNameHasAReferenceAndEveryReferenceIsCompared) {
    EXPECT_EQ(namesComparedByLiteral("expectSnapshot(\"a-b\", view.get());\n"
                                     "expectSnapshot(page.get(), \"c\");\n"
                                     "expectSnapshot(name);\n"
                                     "gfx::test::expectMatchesReference(path, \"d_1\");\n"
                                     "snapshot(\"e\");\n"),
              (std::set<std::string>{"a-b", "c", "d_1"}));

    const fs::path root = CLASSROOM_SOURCE_DIR;
    std::set<std::string> references;
    for (const auto& f : fs::directory_iterator(root / "tests" / "ui-snapshots")) {
        if (f.path().extension() == ".png") references.insert(f.path().stem().string());
    }
    std::set<std::string> mentioned;  // quoted in a source that compares snapshots
    size_t scanned = 0;
    for (const auto& f : fs::recursive_directory_iterator(root / "tests")) {
        const auto ext = f.path().extension();
        if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h") ||
            f.path().filename() == "SnapshotReferenceTest.cpp")
            continue;
        const std::string source = sourceText(f.path());
        if (!comparesSnapshots(source)) continue;
        ++scanned;
        for (const auto& name : namesComparedByLiteral(source))
            EXPECT_TRUE(references.count(name))
                << f.path().lexically_relative(root).string() << " compares '" << name
                << "', which has no reference";
        mentioned.merge(quotedNames(source));
    }
    for (const char* pages : kComparedPageSources)
        mentioned.merge(quotedNames(sourceText(root / pages)));
    EXPECT_GT(scanned, 20u);
    for (const auto& name : references)
        EXPECT_TRUE(mentioned.count(name))
            << "tests/ui-snapshots/" << name << ".png is compared by no test";
}

}  // namespace
