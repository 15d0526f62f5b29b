// A console whose class cannot start says why and ends with status 1: here the group session's
// port on its sandbox host is held by a socket that does not share it (every channel's, as the
// console picks its channel at random).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using demo_test::DemoRun;

// The group session's port of each of the 100 class channels.
constexpr int kChannels = 100;
uint16_t GroupSessionPort(int channel) { return static_cast<uint16_t>(5000 + 512 * channel); }

TEST(ConsoleStartFailure, AHeldGroupSessionPortEndsTheConsoleSayingWhy) {
    ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
    const std::filesystem::path documents =
        std::filesystem::temp_directory_path() / ("start-failure-" + std::to_string(getpid()));
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& host = network.AddHost();
    std::vector<int> holders;
    std::unique_ptr<DemoRun> run;
    {
        const sandbox::ScopedHostNetns inside(host);  // the console starts in there too
        for (int channel = 0; channel < kChannels; ++channel) {
            holders.push_back(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
            sockaddr_in port{};
            port.sin_family = AF_INET;
            port.sin_port = htons(GroupSessionPort(channel));
            ASSERT_EQ(bind(holders.back(), reinterpret_cast<sockaddr*>(&port), sizeof port), 0)
                << GroupSessionPort(channel);
        }
        run = std::make_unique<DemoRun>(
            std::vector<std::string>{CLASSROOM_CONSOLE_PATH, "--offscreen", "--interface", "eth0",
                                     "--data-dir", documents.string(), "--teacher", "teacher"},
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null"});
    }
    ASSERT_TRUE(run->running());
    ASSERT_TRUE(run->waitForStart("the session could not start", 1)) << run->log();
    EXPECT_EQ(run->stop(DemoRun::kStopMs, 0), 1) << run->log();
    const std::string& log = run->log();
    const size_t said = log.find("the session could not start: the group session's port ");
    ASSERT_NE(said, std::string::npos) << log;
    const std::string line = log.substr(said, log.find('\n', said) - said);
    EXPECT_NE(line.find(": Address already in use"), std::string::npos) << line;
    EXPECT_EQ(run->count("session started"), 0u) << log;
    for (const int holder : holders) close(holder);
    std::filesystem::remove_all(documents);
}

}  // namespace
