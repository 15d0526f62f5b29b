// A test process killed in the middle of its run leaves the host as it found it: its smbd's
// account went into the namespace's own user database and its folders into the namespace's own
// temp folder, which go with the namespace.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildStop.h"
#include "tests/support/SmbdEnvironment.h"
#include "tests/support/SpawnProgram.h"

namespace smbtest {
namespace {

constexpr const char* kReportVariable = "SMBD_TRACE_REPORT_FD";

// One line from `fd` within `seconds`; "" when none came.
std::string readLine(int fd, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string line;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return std::string();
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return std::string();
        line.append(buffer, size_t(n));
    }
    return line.substr(0, line.find('\n'));
}

bool databaseHasName(const char* path, const std::string& name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0) return true;
    return false;
}

// Runs as the child of the case below only: reports its smbd's account and folders, then waits
// until it is killed (or its parent goes).
TEST(SmbdTrace, HoldsItsServerUntilKilled) {
    const char* fd = std::getenv(kReportVariable);
    if (!fd) GTEST_SKIP() << "the child of AKilledRunLeavesNoAccountOrFolder";
    ASSERT_EQ(SmbdEnvironment::startError(), "");
    const std::string report = SmbdEnvironment::server().user().name + " " +
                               SmbdEnvironment::server().root() + " " + std::getenv("HOME") + "\n";
    ASSERT_EQ(::write(std::atoi(fd), report.data(), report.size()), ssize_t(report.size()));
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
}

TEST(SmbdTrace, AKilledRunLeavesNoAccountOrFolder) {
    if (std::getenv(kReportVariable)) GTEST_SKIP();
    int report[2], hold[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    std::vector<std::string> env = test_support::CurrentEnvironment();
    env.push_back(std::string(kReportVariable) + "=3");
    const pid_t child =
        test_support::SpawnProgram({CLASSROOM_SOURCE_DIR "/tools/netns",
                                    std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_filter=SmbdTrace.HoldsItsServerUntilKilled"},
                                   std::move(env), {{hold[0], STDIN_FILENO}, {report[1], 3}});
    ::close(hold[0]);
    ::close(report[1]);
    ASSERT_GT(child, 0);

    // This binary's start and smbd's (bounded at 15 s itself) on a loaded machine; the child goes
    // whatever comes.
    std::istringstream line(readLine(report[0], 60));
    EXPECT_TRUE(test_support::StopChild(child, SIGKILL, 0).reaped);
    ::close(report[0]);
    ::close(hold[1]);
    std::string account, root, home;
    ASSERT_TRUE(line >> account >> root >> home) << "the child reported no smbd";

    EXPECT_FALSE(databaseHasName("/etc/passwd", account)) << account;
    EXPECT_FALSE(databaseHasName("/etc/group", account)) << account;
    EXPECT_FALSE(std::filesystem::exists(root)) << root;
    EXPECT_FALSE(std::filesystem::exists(home)) << home;
}

// A share listing has smbd start its RPC helper, in a session of its own; a stopped server
// leaves none of it running.
TEST(SmbdTrace, AStoppedServerLeavesNoHelperRunning) {
    SmbdServer server;
    std::string why;
    ASSERT_TRUE(server.start(&why)) << why;
    const std::string mark = "--configfile=" + server.root() + "/smb.conf";
    const std::string listing = "smbclient -L //127.0.0.1 -p " + std::to_string(server.port()) +
                                " -U '" + server.user().name + "%" + server.user().password +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(listing.c_str()), 0) << listing;
    ASSERT_FALSE(SmbdServer::HelpersOf(mark).empty()) << "no helper to leave behind";
    server.stop();
    EXPECT_TRUE(SmbdServer::HelpersOf(mark).empty());
}

}  // namespace
}  // namespace smbtest
