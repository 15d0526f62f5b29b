// A console whose class cannot start says why in one line and ends with status 1, never by a
// crash: each port its start binds on its sandbox host is held by a socket that does not share
// it. The command channel's port carries the teacher finder's claim too (it has none of its
// own); the group session's is held on every channel, as the console moves on to any channel
// whose port is free, and its failure comes from the event loop, once the claim ended.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using demo_test::DemoRun;

struct HeldPort {
    const char* name;
    const char* part;  // as the console names it, up to the port's number
    int type;          // SOCK_DGRAM or SOCK_STREAM
    std::vector<uint16_t> ports;
};
void PrintTo(const HeldPort& held, std::ostream* out) { *out << held.name; }

// The group session's port of each of the 100 class channels.
std::vector<uint16_t> GroupSessionPorts() {
    std::vector<uint16_t> ports;
    for (int channel = 0; channel < 100; ++channel)
        ports.push_back(static_cast<uint16_t>(5000 + 512 * channel));
    return ports;
}

const HeldPort kHeld[] = {
    {"CommandChannel", "the command channel's port ", SOCK_DGRAM, {4705}},
    {"MediaServer", "the media server's port ", SOCK_STREAM, {4806}},
    {"GroupSession",
     "the group session's port is held by another program on all 100 channels tried; the last, "
     "port ",
     SOCK_DGRAM, GroupSessionPorts()},
};

class ConsoleStartFailureTest : public ::testing::TestWithParam<HeldPort> {};

TEST_P(ConsoleStartFailureTest, EndsTheConsoleSayingWhichPortAndWhy) {
    const HeldPort& held = GetParam();
    ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
    const std::filesystem::path documents =
        std::filesystem::temp_directory_path() /
        ("start-failure-" + std::to_string(getpid()) + "-" + held.name);
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& host = network.AddHost();
    std::vector<int> holders;
    std::unique_ptr<DemoRun> run;
    {
        const sandbox::ScopedHostNetns inside(host);  // the console starts in there too
        for (const uint16_t port : held.ports) {
            holders.push_back(socket(AF_INET, held.type | SOCK_CLOEXEC, 0));
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            ASSERT_EQ(bind(holders.back(), reinterpret_cast<sockaddr*>(&address), sizeof address),
                      0)
                << port;
            if (held.type == SOCK_STREAM) ASSERT_EQ(listen(holders.back(), 1), 0);
        }
        run = std::make_unique<DemoRun>(
            std::vector<std::string>{CLASSROOM_CONSOLE_PATH, "--offscreen", "--interface", "eth0",
                                     "--data-dir", documents.string(), "--teacher", "teacher"},
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null"});
    }
    ASSERT_TRUE(run->running());
    ASSERT_TRUE(run->waitForStart("the session could not start", 1)) << run->log();
    // Under the sanitizers a crash ends with 1 too: the output tells it apart.
    EXPECT_EQ(run->stop(DemoRun::kStopMs, 0), 1) << run->log();
    const std::string& log = run->log();
    EXPECT_EQ(run->count("could not start"), 1u) << log;
    const std::string said = std::string("the session could not start: ") + held.part;
    const size_t at = log.find(said);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    const std::string port = line.substr(said.size(), line.find(':', said.size()) - said.size());
    bool heldPort = false;
    for (const uint16_t p : held.ports) heldPort |= port == std::to_string(p);
    EXPECT_TRUE(heldPort) << line;
    EXPECT_EQ(line.substr(line.find(':', said.size())), ": Address already in use") << line;
    for (const char* crash : {"Sanitizer", "runtime error", "SEGV"})
        EXPECT_EQ(run->count(crash), 0u) << log;
    EXPECT_EQ(run->count("session started"), 0u) << log;
    EXPECT_EQ(run->count("session stopped"), 0u) << log;
    for (const int holder : holders) close(holder);
    std::filesystem::remove_all(documents);
}

INSTANTIATE_TEST_SUITE_P(Ports, ConsoleStartFailureTest, ::testing::ValuesIn(kHeld),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
