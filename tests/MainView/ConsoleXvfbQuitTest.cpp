// The console quitting while a function runs: its students take its last stop and its logout,
// and every one of them ends the function, as each student's journal in the demo's output
// shows after the run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

TEST_F(ConsoleXvfbMenu, AConsoleQuittingWithABroadcastRunningEndsItOnEveryStudent) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const MenuFunction& broadcast = kMenuFunctions[0];
    const auto at = entry(broadcast);
    ASSERT_TRUE(at);
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(demo->output.waitFor(": screen broadcast started", kStudents, kPatienceMs))
        << demo->output.log();

    demo->stop();
    const std::string& log = demo->output.log();
    EXPECT_NE(log.find("session stopped"), std::string::npos) << log;
    EXPECT_EQ(demo->output.count(": screen broadcast stopped"), kStudents) << log;
    EXPECT_EQ(demo->output.count(": the teacher left the class"), kStudents) << log;
}

}  // namespace
