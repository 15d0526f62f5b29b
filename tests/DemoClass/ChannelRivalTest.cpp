// A console beside a hostile host that contests every application for a class channel: its
// claim never ends, yet its main loop goes on. After a while it says which host keeps it from a
// channel, a timed run ends on time, and SIGTERM ends it at once with 143, its stop finished,
// whether it comes before the console's loop runs or during the claim: the session never
// starts here, so each stop is one asked for during start-up.
// The rival answers each CNAP with a CNFT, as a teacher holding that channel would.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/TeacherFinderPackets.h"
#include "Library/LibComm/ByteCursor.h"
#include "tests/DemoClass/CommandChannelEar.h"
#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using demo_test::DemoRun;
using demo_test::HearApplication;
using demo_test::kCommandPort;
using demo_test::ListenOnCommandChannel;

constexpr int kRivalPatienceMs = 60000;  // bound on each wait, never a measurement
// The console's claim says who keeps it from a channel after 5 s; a timed run of this long
// has said so before it ends.
constexpr const char* kRivalRunSeconds = "12";

// On its own host: fights every channel application it hears, until destroyed.
class Rival {
public:
    explicit Rival(const sandbox::SandboxHost& host) : m_host(host) {
        m_thread = std::thread([this] { Fight(); });
    }
    ~Rival() {
        m_done = true;
        m_thread.join();
    }
    size_t Fights() const { return m_fights; }

private:
    void Fight() {
        const int fd = ListenOnCommandChannel(m_host);
        if (fd < 0) {
            ADD_FAILURE() << "the rival cannot listen on the command channel";
            return;
        }
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kRivalPatienceMs);
        while (!m_done && std::chrono::steady_clock::now() < end) {
            const auto heard = HearApplication(fd);
            if (!heard || heard->teacher == m_host.addressNetOrder) continue;
            uint8_t fight[64];
            CByteWriter out(fight);
            if (!WriteFinderWord(out, packet_type::CNFT, m_host.addressNetOrder)) continue;
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(kCommandPort);
            to.sin_addr.s_addr = heard->teacher;
            if (sendto(fd, fight, out.Written(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >
                0)
                ++m_fights;
        }
        close(fd);
    }

    const sandbox::SandboxHost& m_host;
    std::atomic<bool> m_done{false};
    std::atomic<size_t> m_fights{0};
    std::thread m_thread;
};

class ChannelRivalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
        m_documents =
            std::filesystem::temp_directory_path() / ("channel-rival-" + std::to_string(getpid()));
        m_teacher = &m_network.AddHost();
        m_rivalHost = &m_network.AddHost();
    }
    void TearDown() override { std::filesystem::remove_all(m_documents); }

    // The console on its host (it starts in the namespace of the thread that spawns it).
    std::unique_ptr<DemoRun> StartConsole(std::vector<std::string> extra) {
        std::vector<std::string> args = {
            CLASSROOM_CONSOLE_PATH, "--offscreen",        "--interface", "eth0",
            "--data-dir",           m_documents.string(), "--teacher",   "teacher"};
        args.insert(args.end(), extra.begin(), extra.end());
        const sandbox::ScopedHostNetns inside(*m_teacher);
        return std::make_unique<DemoRun>(
            args, std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null"});
    }
    std::string ContestLine() const {
        return "cannot get a class channel: " + m_rivalHost->address + " keeps claiming it";
    }

    sandbox::SandboxNetwork m_network;
    const sandbox::SandboxHost* m_teacher = nullptr;
    const sandbox::SandboxHost* m_rivalHost = nullptr;
    std::filesystem::path m_documents;
};

TEST_F(ChannelRivalTest, ATimedRunEndsOnTimeSayingWhoKeepsTheChannel) {
    Rival rival(*m_rivalHost);
    auto run = StartConsole({"--seconds", kRivalRunSeconds});
    ASSERT_TRUE(run->waitFor(ContestLine(), 1, kRivalPatienceMs)) << run->log();
    EXPECT_TRUE(run->endsWithin(kRivalPatienceMs)) << "the timed run went on\n" << run->log();
    EXPECT_EQ(run->stop(), 0) << run->log();
    EXPECT_EQ(run->count(ContestLine()), 1u) << run->log();
    EXPECT_EQ(run->count("session started on channel"), 0u) << run->log();
    EXPECT_EQ(run->count("stopped before the session started\n"), 1u) << run->log();
    EXPECT_GT(rival.Fights(), 0u);
}

// When the stop signal goes: once the console said its interface (its start-up still before
// its loop), once it said who keeps it from a channel ("" for that line).
class ChannelRivalStopTest : public ChannelRivalTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(ChannelRivalStopTest, SigtermEndsTheStartingConsoleAtOnce) {
    Rival rival(*m_rivalHost);
    auto run = StartConsole({});
    const std::string after = *GetParam() ? GetParam() : ContestLine();
    ASSERT_TRUE(run->waitFor(after, 1, kRivalPatienceMs)) << run->log();
    // Bounded as every polite stop (the old console waited here for the rival to go); the
    // session could never have started.
    EXPECT_EQ(run->stop(DemoRun::kStopMs, SIGTERM), 128 + SIGTERM) << run->log();
    EXPECT_TRUE(run->exited()) << run->log();
    EXPECT_EQ(run->count("stopped before the session started\n"), 1u) << run->log();
    EXPECT_EQ(run->count("session stopped"), 0u) << run->log();
    EXPECT_EQ(run->count("session started on channel"), 0u) << run->log();
}

INSTANTIATE_TEST_SUITE_P(Moments, ChannelRivalStopTest,
                         ::testing::Values("  classroom interface:", ""), [](const auto& info) {
                             return std::string(*info.param ? "BeforeItsLoop" : "InItsClaim");
                         });

}  // namespace
