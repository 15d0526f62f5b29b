// A console whose class channel's group-session port another program holds moves on to a
// channel whose port is free and starts there, saying so in one line: whether the port was
// taken while the console claimed that channel, or every channel's but one was held before it
// started. A port taken at every claim is said at once, each time, and the start's last line
// counts the channels it tried. The console chooses its channel itself; a watcher on another
// host hears which ones it applies for.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/DemoClass/CommandChannelEar.h"
#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using demo_test::DemoRun;
using demo_test::HearApplication;
using demo_test::ListenOnCommandChannel;

constexpr uint32_t kClassChannels = 100;
constexpr int kWatchPatienceMs = 60000;  // bound on each wait, never a measurement

uint16_t GroupPortOf(uint32_t channel) { return static_cast<uint16_t>(5000 + 512 * channel); }

// `port` on every address, held as another program holds it: not shared. -1 when refused.
int HoldUnshared(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

// On its own host: the channel of the first application (CNAP) heard on the command channel;
// `onApplication` hears each one, on the watcher's thread.
class ApplicationWatcher {
public:
    explicit ApplicationWatcher(const sandbox::SandboxHost& host,
                                std::function<void(uint32_t channel)> onApplication = {})
        : m_host(host), m_onApplication(std::move(onApplication)) {
        m_thread = std::thread([this] { Watch(); });
    }
    ~ApplicationWatcher() {
        m_done = true;
        m_thread.join();
    }
    // Once it listens; false when it could not.
    bool Ready() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait_for(hold, std::chrono::milliseconds(kWatchPatienceMs),
                           [this] { return m_listening.has_value(); });
        return m_listening.value_or(false);
    }
    std::optional<uint32_t> FirstChannel() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait_for(hold, std::chrono::milliseconds(kWatchPatienceMs),
                           [this] { return m_first.has_value(); });
        return m_first;
    }

private:
    void Tell(std::optional<bool> listening, std::optional<uint32_t> first) {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (listening) m_listening = listening;
        if (first && !m_first) m_first = first;
        m_changed.notify_all();
    }
    void Watch() {
        const int fd = ListenOnCommandChannel(m_host);
        const bool listening = fd >= 0;
        Tell(listening, std::nullopt);
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kWatchPatienceMs);
        while (listening && !m_done && std::chrono::steady_clock::now() < end) {
            const auto heard = HearApplication(fd);
            if (!heard) continue;
            Tell(std::nullopt, heard->channel);
            if (m_onApplication) m_onApplication(heard->channel);
        }
        if (listening) close(fd);
    }

    const sandbox::SandboxHost& m_host;
    const std::function<void(uint32_t)> m_onApplication;
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<bool> m_listening;  // under m_mutex
    std::optional<uint32_t> m_first;  // under m_mutex
    std::thread m_thread;
};

class ConsoleHeldChannelPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
        m_documents = std::filesystem::temp_directory_path() /
                      ("held-channel-port-" + std::to_string(getpid()));
        m_teacher = &m_network.AddHost();
        m_watcherHost = &m_network.AddHost();
    }
    void TearDown() override {
        for (const int holder : m_holders) close(holder);
        std::filesystem::remove_all(m_documents);
    }

    // Another program's socket on the channel's group-session port, on the console's host.
    void HoldOnTeacher(uint32_t channel) {
        const sandbox::ScopedHostNetns inside(*m_teacher);
        const int holder = HoldUnshared(GroupPortOf(channel));
        ASSERT_GE(holder, 0) << "channel " << channel;
        const std::lock_guard<std::mutex> hold(m_holdersLock);
        m_holders.push_back(holder);
    }
    // As another program that takes a channel's port once the console applies for it.
    void TakeOnTeacher(uint32_t channel) {
        const sandbox::ScopedHostNetns inside(*m_teacher);
        const int holder = HoldUnshared(GroupPortOf(channel));  // -1 once taken already
        const std::lock_guard<std::mutex> hold(m_holdersLock);
        if (holder >= 0) m_holders.push_back(holder);
    }
    std::unique_ptr<DemoRun> StartConsole() {
        const sandbox::ScopedHostNetns inside(*m_teacher);  // the console starts in there too
        return std::make_unique<DemoRun>(
            std::vector<std::string>{CLASSROOM_CONSOLE_PATH, "--offscreen", "--interface", "eth0",
                                     "--data-dir", m_documents.string(), "--teacher", "teacher"},
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null"});
    }
    // The channel the console said it started on; none when it did not start.
    static std::optional<uint32_t> StartedOn(DemoRun& run) {
        constexpr const char* kStarted = "  session started on channel ";
        if (!run.waitForStart(kStarted, 1)) return std::nullopt;
        const std::string& log = run.log();
        const size_t at = log.find(kStarted) + std::strlen(kStarted);
        return static_cast<uint32_t>(std::stoul(log.substr(at, log.find('\n', at) - at)));
    }
    static std::string MovedLine(uint32_t held, uint32_t taken) {
        return "the group session's port " + std::to_string(GroupPortOf(held)) + " on channel " +
               std::to_string(held) + " is held by another program: the class takes channel " +
               std::to_string(taken);
    }
    static void ExpectCleanEnd(DemoRun& run) {
        EXPECT_EQ(run.stop(), 128 + SIGINT) << run.log();
        for (const char* crash : {"Sanitizer", "runtime error", "SEGV"})
            EXPECT_EQ(run.count(crash), 0u) << run.log();
        EXPECT_EQ(run.count("could not start"), 0u) << run.log();
        EXPECT_EQ(run.count("session stopped"), 1u) << run.log();
    }

    sandbox::SandboxNetwork m_network;
    const sandbox::SandboxHost* m_teacher = nullptr;
    const sandbox::SandboxHost* m_watcherHost = nullptr;
    std::filesystem::path m_documents;
    std::mutex m_holdersLock;  // the watcher's thread adds to them too
    std::vector<int> m_holders;
};

// The port is free when the console picks the channel and taken while it claims it: once the
// claim ends the console gives the channel up and claims the next one.
TEST_F(ConsoleHeldChannelPortTest, APortTakenDuringTheClaimSendsTheClassToTheNextChannel) {
    ApplicationWatcher watcher(*m_watcherHost);
    ASSERT_TRUE(watcher.Ready()) << "the watcher cannot listen on the command channel";
    auto run = StartConsole();
    ASSERT_TRUE(run->running());
    const std::optional<uint32_t> claimed = watcher.FirstChannel();
    ASSERT_TRUE(claimed.has_value()) << run->log();
    HoldOnTeacher(*claimed);  // the claim takes two seconds: well before it ends
    const std::optional<uint32_t> started = StartedOn(*run);
    ASSERT_TRUE(started.has_value()) << run->log();
    EXPECT_EQ(*started, (*claimed + 1) % kClassChannels) << run->log();
    EXPECT_EQ(run->count(MovedLine(*claimed, *started)), 1u) << run->log();
    EXPECT_EQ(run->count("is held by another program"), 1u) << run->log();
    ExpectCleanEnd(*run);
}

// Every channel's port but one is held before the start: the console claims the free one,
// whichever it picked first.
TEST_F(ConsoleHeldChannelPortTest, WithEveryPortButOneHeldTheClassTakesTheFreeChannel) {
    constexpr uint32_t kFree = 42;
    for (uint32_t channel = 0; channel < kClassChannels; ++channel)
        if (channel != kFree) HoldOnTeacher(channel);
    auto run = StartConsole();
    ASSERT_TRUE(run->running());
    const std::optional<uint32_t> started = StartedOn(*run);
    ASSERT_TRUE(started.has_value()) << run->log();
    EXPECT_EQ(*started, kFree) << run->log();
    // Said unless its first pick was the free channel itself.
    const std::string moved = " is held by another program: the class takes channel 42";
    EXPECT_LE(run->count(moved), 1u) << run->log();
    EXPECT_EQ(run->count("is held by another program"), run->count(moved)) << run->log();
    ExpectCleanEnd(*run);
}

// Another program takes each channel's port as the console applies for it, with every other
// channel's held before the start: each move is said as it happens, and the start ends saying
// how many channels it tried.
TEST_F(ConsoleHeldChannelPortTest, APortTakenAtEveryClaimIsSaidAtOnceAndTheEndCountsTheChannels) {
    constexpr uint32_t kFirstFree = 17, kSecondFree = 63;
    for (uint32_t channel = 0; channel < kClassChannels; ++channel)
        if (channel != kFirstFree && channel != kSecondFree) HoldOnTeacher(channel);
    ApplicationWatcher taker(*m_watcherHost, [this](uint32_t channel) { TakeOnTeacher(channel); });
    ASSERT_TRUE(taker.Ready()) << "the watcher cannot listen on the command channel";
    auto run = StartConsole();
    ASSERT_TRUE(run->running());

    const std::string moved =
        " was taken by another program during the claim: the class claims "
        "channel ";
    ASSERT_TRUE(run->waitForStart(moved, 1)) << run->log();
    ASSERT_TRUE(run->waitForStart("the session could not start: ", 1)) << run->log();
    const std::string& log = run->log();
    EXPECT_LT(log.find(moved), log.find("could not start")) << log;
    EXPECT_EQ(run->count(moved), 1u) << log;  // from the first free channel to the second
    EXPECT_EQ(run->count("the session could not start: the group session's port is held by "
                         "another program on all 100 channels tried; the last, port "),
              1u)
        << log;
    EXPECT_EQ(run->stop(DemoRun::kStopMs, 0), 1) << run->log();
    for (const char* crash : {"Sanitizer", "runtime error", "SEGV"})
        EXPECT_EQ(run->count(crash), 0u) << run->log();
}

}  // namespace
