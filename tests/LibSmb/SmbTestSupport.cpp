#include "tests/LibSmb/SmbTestSupport.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Library/LibSmb/SmbClientSlots.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"

namespace smbtest {

namespace {
// The binary's one smbd, started before the first test and stopped after the last.
const bool kRegistered = [] {
    ::testing::AddGlobalTestEnvironment(new SmbdEnvironment);
    return true;
}();
}  // namespace

void Recorder::note(int32_t p, size_t size, bool done) {
    if (!fnd::isMainThread()) mainThreadOnly = false;
    if (done) {
        ++finished;
        progress.push_back(p);
        return;
    }
    progress.push_back(p);
    chunkSizes.push_back(size);
    if (progress.size() == 1 && onFirstProgress) onFirstProgress();
    if (onEveryProgress) onEveryProgress();
}

void Recorder::noteInterrupted() {
    if (!fnd::isMainThread()) mainThreadOnly = false;
    ++interrupted;
}

void Recorder::downloaderDidDownloadWithProgressDataFinished(QZSMBDownloader*, int32_t p,
                                                             std::span<const uint8_t> data,
                                                             bool done) {
    note(p, data.size(), done);
}

void Recorder::uploaderDidUploadWithProgressDataFinished(QZSMBUploader*, int32_t p,
                                                         std::span<const uint8_t> data, bool done) {
    note(p, data.size(), done);
}

void SmbNetTest::SetUp() {
    // As in the console: a write to a server that went away fails instead of ending us.
    std::signal(SIGPIPE, SIG_IGN);
    m_callsOutsideARole = smb::libraryCallsOutsideARole();
    sandbox::NetTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SmbdEnvironment::startError().empty()) << SmbdEnvironment::startError();
    ASSERT_TRUE(server().isRunning());
    m_clock = std::make_unique<fnd::VirtualClock>();
    fnd::MainLoop::initialize(m_clock.get());
    m_localRoot = server().root() + "/client-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(m_localRoot);
    fnd::AppPaths::useTestRoot(m_localRoot);
    const std::string folder = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_folderLocal = server().writableFolder() + "/" + folder;
    std::filesystem::create_directories(m_folderLocal);
    std::filesystem::permissions(m_folderLocal, std::filesystem::perms::all);
    m_folderURL = smb::childURL(rwURL(), folder);
    manager = connectedManager(server().user().password);
    ASSERT_TRUE(manager);
}

void SmbNetTest::TearDown() {
    fnd::MainLoop::runUntilIdle();
    if (manager) manager->disconnect();
    manager.reset();
    EXPECT_EQ(smb::libraryCallsOutsideARole(), m_callsOutsideARole)
        << "a call into the client library outside a role: its thread may end with its frames";
    std::error_code ec;
    if (!m_folderLocal.empty()) std::filesystem::remove_all(m_folderLocal, ec);
    // Clocks outlive their test: a straggling worker may still read the last one.
    static auto* retired = new std::vector<std::unique_ptr<fnd::VirtualClock>>;
    if (m_clock) retired->push_back(std::move(m_clock));
}

std::string SmbNetTest::rwURL() const { return SmbdEnvironment::server().shareURL("rw"); }

fnd::Ref<QZSMBManager> SmbNetTest::connectedManager(const std::string& password) {
    auto m = fnd::make<QZSMBManager>();
    m->init();
    QZSMBConfig config;
    config.timeout = 10000;
    m->setConfig(config);
    m->setAuth(QZSMBAuth::authWithWorkgroupUsernamePassword("", server().user().name, password));
    m->setServerPath(rwURL());
    if (!m->connect()) return nullptr;
    return m;
}

bool SmbNetTest::waitForEnd(const Recorder& r, double seconds) {
    return fnd::MainLoop::runUntil([&] { return r.ends() > 0; }, seconds);
}

std::vector<uint8_t> patternBytes(size_t size, unsigned seed) {
    std::vector<uint8_t> out(size);
    uint32_t x = 2463534242u + seed;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::vector<std::string> folderNames(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace smbtest
