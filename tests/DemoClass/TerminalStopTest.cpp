// The demo run through tools/netns stops cleanly however its stop is sent: a closed terminal
// whose session tools/netns leads (a launcher, or `ssh -t host tools/run-console`, which exec
// it) hangs up the run, and the demo ends with 129; a SIGINT sent to the run's whole process
// group (a service manager's stop, `kill -INT -PGID`) reaches the demo directly and through
// tools/netns's relays, and it stops once, with 130. Either way its console's session stopped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using demo_test::DemoRun;

std::vector<std::string> NetnsDemo() {
    return {CLASSROOM_SOURCE_DIR "/tools/netns",
            CLASSROOM_DEMO_PATH,
            "--students",
            "1",
            "--boxes",
            "0"};
}
std::vector<std::string> Environment() {
    return {"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null",
            std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH};
}

TEST(TerminalStop, AClosedTerminalWhoseSessionNetnsLeadsStopsTheDemo) {
    ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
    int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const char* name = ptsname(terminal);
    ASSERT_NE(name, nullptr);
    DemoRun run(NetnsDemo(), Environment(), name);
    ASSERT_TRUE(run.running());
    ASSERT_TRUE(run.waitForStart("joined:", 1)) << run.log();

    close(terminal);  // the terminal's window closed: the kernel hangs up its session's leader
    EXPECT_EQ(run.stop(DemoRun::kStopMs, 0), 128 + SIGHUP) << run.log();
    EXPECT_TRUE(run.exited()) << run.log();
    EXPECT_EQ(run.count("session stopped\n"), 1u) << run.log();
}

TEST(TerminalStop, AStopSentToTheWholeGroupStopsTheDemoOnce) {
    ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
    DemoRun run(NetnsDemo(), Environment());
    ASSERT_TRUE(run.running());
    ASSERT_TRUE(run.waitForStart("joined:", 1)) << run.log();

    run.signalGroup(SIGINT);
    EXPECT_EQ(run.stop(DemoRun::kStopMs, 0), 128 + SIGINT) << run.log();
    EXPECT_TRUE(run.exited()) << run.log();
    EXPECT_EQ(run.count("session stopped\n"), 1u) << run.log();
}

}  // namespace
