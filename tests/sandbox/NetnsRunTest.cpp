// tools/netns's run, started inside this run's namespace: the stop signals sent to it reach its
// command once, it exits with the command's status, everything it started goes with it even
// when it is killed outright, and the host's files mounted under /etc come in read-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildOutput.h"
#include "tests/support/ChildStop.h"
#include "tests/support/SpawnProgram.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using test_support::ChildOutput;

constexpr int kPatienceMs = 30000;  // bound on each wait, never a measurement

constexpr const char* kNetns = CLASSROOM_SOURCE_DIR "/tools/netns";

// `script` run by bash under tools/netns.
std::vector<std::string> UnderNetns(const std::string& script) {
    return {kNetns, "/bin/bash", "-c", script};
}

// `args` run with its output on `output`, its input a pipe held open until the run is
// destroyed.
class NetnsRun {
public:
    explicit NetnsRun(std::vector<std::string> args) {
        int out[2], in[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        if (pipe2(in, O_CLOEXEC) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        m_pid = test_support::SpawnProgram(std::move(args), test_support::CurrentEnvironment(),
                                           {{in[0], 0}, {out[1], 1}, {out[1], 2}});
        close(in[0]);
        close(out[1]);
        m_input = in[1];
        output.reset(out[0]);
    }
    ~NetnsRun() {
        test_support::StopChild(m_pid, SIGKILL, 0);
        close(m_input);
    }
    NetnsRun(const NetnsRun&) = delete;
    NetnsRun& operator=(const NetnsRun&) = delete;

    pid_t pid() const { return m_pid; }
    // Sends `signal` to the run and waits for its end; its status as a shell reports it.
    int stop(int signal) {
        const test_support::ChildEnd end = test_support::StopChild(
            m_pid, signal, test_support::kStopMs, [this](int ms) { output.readFor(ms); });
        m_pid = -1;
        return end.killed ? -1 : end.shellStatus();
    }

    ChildOutput output;

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

// The processes whose network namespace is `netns` (as /proc/PID/ns/net reads).
std::vector<pid_t> ProcessesIn(const std::string& netns) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::filesystem::read_symlink(entry.path() / "ns" / "net", error).string() == netns)
            found.push_back(std::stoi(name));
    }
    return found;
}

class NetnsRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns"; }
};

TEST_F(NetnsRunTest, PassesEachStopSignalOnOnce) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        NetnsRun run(UnderNetns(
            "for s in INT TERM HUP; do trap \"echo got $s; exit 9\" $s; done; echo ready; read"));
        ASSERT_TRUE(run.output.waitFor("ready", 1, kPatienceMs)) << run.output.log();
        EXPECT_EQ(run.stop(signal), 9) << strsignal(signal) << "\n" << run.output.log();
        const std::string got = std::string("got ") + sigabbrev_np(signal);
        EXPECT_EQ(run.output.count(got), 1u) << got << "\n" << run.output.log();
        EXPECT_EQ(run.output.count("got "), 1u) << got << "\n" << run.output.log();
    }
}

TEST_F(NetnsRunTest, ExitsWithTheCommandsStatus) {
    const struct {
        const char* script;
        int status;
    } cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"kill -TERM $$", 128 + SIGTERM},
        {"kill -KILL $$", 128 + SIGKILL},
    };
    for (const auto& c : cases) {
        NetnsRun run(UnderNetns(c.script));
        run.output.drainFor(kPatienceMs);
        EXPECT_EQ(run.stop(0), c.status) << c.script << "\n" << run.output.log();
    }
}

// Killed outright, the run leaves no process of its own: what its command started in the
// background goes too.
TEST_F(NetnsRunTest, AKilledRunLeavesNoProcess) {
    NetnsRun run(UnderNetns("sleep 600 & sleep 600 & readlink /proc/self/ns/net; wait"));
    ASSERT_TRUE(run.output.waitFor("]\n", 1, kPatienceMs)) << run.output.log();
    const std::string netns = run.output.log().substr(0, run.output.log().find('\n'));
    ASSERT_GE(ProcessesIn(netns).size(), 3u) << netns;

    EXPECT_EQ(run.stop(SIGKILL), 128 + SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!ProcessesIn(netns).empty() && std::chrono::steady_clock::now() < deadline)
        run.output.readFor(50);  // the kernel ends them as it tears the namespace down
    const std::vector<pid_t> left = ProcessesIn(netns);
    EXPECT_TRUE(left.empty()) << left.size() << " processes outlived the run";
    for (const pid_t pid : left) kill(pid, SIGKILL);
}

// A file mounted under /etc outside the run comes in read-only: a write inside the run fails
// and never reaches it. (The mount is made in a mount namespace of the case's own: a run inside
// this one would lay a third overlay over /etc, one more than the kernel stacks.)
TEST_F(NetnsRunTest, CarriesMountsUnderEtcReadOnly) {
    const std::string host = "/etc/netns-carried-" + std::to_string(getpid());
    const std::string file = "/tmp/netns-carried-" + std::to_string(getpid());
    NetnsRun run({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                  "echo outer >" + file + " && : >" + host + " && mount --bind " + file + " " +
                      host + " && " + kNetns + " /bin/sh -c 'cat " + host + "; (echo inner >>" +
                      host + ") 2>/dev/null && echo written || echo refused'; cat " + file +
                      "; umount " + host + "; rm -f " + host + " " + file});
    run.output.drainFor(kPatienceMs);
    EXPECT_EQ(run.stop(0), 0) << run.output.log();
    EXPECT_EQ(run.output.count("outer\n"), 2u) << run.output.log();  // read inside and after
    EXPECT_EQ(run.output.count("refused\n"), 1u) << run.output.log();
    EXPECT_EQ(run.output.count("inner\n"), 0u) << run.output.log();
}

}  // namespace
