// The escalating stop of a test's child: a child that ends on the polite signal is reaped with
// its status; one that ignores it is killed after its grace; either way what it started in its
// process group goes too, so nothing keeps the test's pipe open or runs on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ChildOutput.h"
#include "tests/support/ChildStop.h"

extern char** environ;

namespace {

using test_support::ChildOutput;
using test_support::StopChild;

constexpr int kPatienceMs = 30000;  // bound on each wait, never a measurement

// `script` run by sh in a process group of its own, its output on `output`.
pid_t StartShell(const std::string& script, ChildOutput& output) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string shell = "/bin/sh", option = "-c", text = script;
    char* argv[] = {shell.data(), option.data(), text.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    output.reset(fds[0]);
    return pid;
}

struct StopCase {
    const char* what;
    const char* script;  // says "ready" once its signal handling is set
    int graceMs;
    bool killed;
    int shellStatus;
};

TEST(ChildStop, EndsTheChildAndWhatItStartedWithinItsBounds) {
    const StopCase cases[] = {
        {"ends on the signal", "echo ready; exec sleep 600", kPatienceMs, false, 128 + SIGTERM},
        {"ends on it, its child does not", "trap 'exit 0' TERM; sleep 600 & echo ready; wait",
         kPatienceMs, false, 0},
        {"ignores the signal", "trap '' TERM; echo ready; exec sleep 600", 200, true,
         128 + SIGKILL},
        {"its child ignores it too", "trap '' TERM; sleep 600 & echo ready; wait", 200, true,
         128 + SIGKILL},
    };
    for (const StopCase& c : cases) {
        ChildOutput output;
        const pid_t pid = StartShell(c.script, output);
        ASSERT_GT(pid, 0) << c.what;
        ASSERT_TRUE(output.waitFor("ready", 1, kPatienceMs)) << c.what;
        const test_support::ChildEnd end =
            StopChild(pid, SIGTERM, c.graceMs, [&output](int ms) { output.readFor(ms); });
        EXPECT_TRUE(end.reaped) << c.what;
        EXPECT_EQ(end.killed, c.killed) << c.what;
        EXPECT_EQ(end.shellStatus(), c.shellStatus) << c.what;
        // Every writer of the pipe is gone: the group went with the child.
        output.drainFor(kPatienceMs);
        EXPECT_TRUE(output.ended()) << c.what;
    }
}

}  // namespace
