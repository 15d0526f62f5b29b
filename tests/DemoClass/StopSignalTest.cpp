// A stop signal (SIGINT, SIGTERM, or SIGHUP from a closed terminal) ends the console and the
// demo class at any moment of their start-up and run: sent at once, once the demo's set-up is
// done, once the console found its interface (still before its event loop), once its session
// started, each program exits within the bound with 128 + the signal, quietly, a started
// session stopped, and the demo leaves nothing in the temp folder. A second signal during the
// stop ends the program at once (the console's once its class stopped), and a demo that is
// killed takes its console with it. Waits
// are bounded by poll() on the program's output.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using demo_test::DemoRun;

struct StopMoment {
    const char* name;
    bool demo;          // the demo class, else the console alone
    const char* after;  // the output line's start the signal waits for; "" for at once
    int signal;
};
void PrintTo(const StopMoment& moment, std::ostream* out) { *out << moment.name; }

// The console's lines: its interface is printed before Qt's loop starts, the session's start
// from inside it; the demo's boxes line once its set-up is done, before the console starts.
const StopMoment kMoments[] = {
    {"ConsoleAtOnce", false, "", SIGTERM},
    {"ConsoleBeforeItsLoop", false, "  classroom interface:", SIGINT},
    {"ConsoleBeforeItsLoopTerminated", false, "  classroom interface:", SIGTERM},
    {"ConsoleInItsSession", false, "  session started on channel", SIGTERM},
    {"ConsoleInItsSessionHungUp", false, "  session started on channel", SIGHUP},
    {"DemoAtOnce", true, "", SIGINT},
    {"DemoAfterItsSetUp", true, "  demo class: 3 cloud boxes", SIGTERM},
    {"DemoBeforeItsConsolesLoop", true, "  classroom interface:", SIGINT},
    {"DemoInItsSession", true, "  session started on channel", SIGTERM},
    {"DemoInItsSessionHungUp", true, "  session started on channel", SIGHUP},
};

class StopSignalTest : public ::testing::TestWithParam<StopMoment> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
        m_temp = std::filesystem::temp_directory_path() /
                 ("stop-signal-" + std::to_string(getpid()) + "-" + GetParam().name);
        std::filesystem::remove_all(m_temp);
        std::filesystem::create_directories(m_temp);
    }
    void TearDown() override { std::filesystem::remove_all(m_temp); }

    // The demo makes its folders in the temp folder; the console gets one of its own there.
    std::vector<std::string> args() const {
        if (GetParam().demo) return {CLASSROOM_DEMO_PATH, "--students", "2"};
        return {CLASSROOM_CONSOLE_PATH,          "--offscreen", "--interface", "lo", "--data-dir",
                (m_temp / "documents").string(), "--teacher",   "teacher"};
    }
    std::vector<std::string> environment() const {
        return {"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null", "TMPDIR=" + m_temp.string(),
                std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH};
    }

    std::filesystem::path m_temp;
};

TEST_P(StopSignalTest, EndsTheRunWithTheSignalsStatus) {
    const StopMoment& moment = GetParam();
    DemoRun run(args(), environment());
    ASSERT_TRUE(run.running());
    if (*moment.after) ASSERT_TRUE(run.waitForStart(moment.after, 1)) << run.log();

    EXPECT_EQ(run.stop(DemoRun::kStopMs, moment.signal), 128 + moment.signal) << run.log();
    // Only before main may the signal's own action end it; after, the program ends itself,
    // leaving no view for exit() to destroy after the application.
    if (*moment.after) EXPECT_TRUE(run.exited()) << run.log();
    EXPECT_EQ(run.count("no QGuiApplication instance"), 0u) << run.log();
    if (std::string(moment.after) == "  session started on channel")
        EXPECT_EQ(run.count("session stopped\n"), 1u) << run.log();
    if (moment.demo) {
        EXPECT_TRUE(std::filesystem::is_empty(m_temp)) << "the demo left files in " << m_temp;
    }
}

// A console that ignores its SIGTERM still lets the demo end: it is killed after its bound.
TEST(DemoStopSignal, EndsTheDemoWhoseConsoleDoesNotStop) {
    ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("stop-signal-deaf-" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    const std::filesystem::path console = temp / "deaf-console";
    std::ofstream(console) << "#!/bin/sh\ntrap '' TERM\necho '  classroom interface: eth0'\n"
                              "while :; do sleep 1; done\n";
    std::filesystem::permissions(console, std::filesystem::perms::owner_all);
    DemoRun run({CLASSROOM_DEMO_PATH, "--students", "1", "--boxes", "0", "--data-dir",
                 (temp / "documents").string()},
                {"QT_QPA_PLATFORM=offscreen", "CLASSROOM_CONSOLE=" + console.string()});
    ASSERT_TRUE(run.waitForStart("  classroom interface:", 1)) << run.log();
    EXPECT_EQ(run.stop(DemoRun::kStopMs, SIGINT), 128 + SIGINT) << run.log();
    EXPECT_EQ(run.count("the console did not stop: killed"), 1u) << run.log();
    std::filesystem::remove_all(temp);
}

// A second stop signal while the first stop runs ends the program with 128 + that signal, its
// stop unfinished: the console's as soon as its class stopped, which it says; the demo's at
// once, its console going with it.
class SecondStopSignalTest : public StopSignalTest {};

TEST_P(SecondStopSignalTest, EndsTheRunAtOnce) {
    DemoRun run(args(), environment());
    ASSERT_TRUE(run.waitForStart(GetParam().after, 1)) << run.log();

    // Sent together while it is stopped, either may be taken first: the run ends with the
    // other's status.
    for (const int signal : {SIGSTOP, SIGINT, SIGTERM, SIGCONT}) run.signal(signal);
    const int status = run.stop(DemoRun::kStopMs, 0);
    EXPECT_TRUE(status == 128 + SIGINT || status == 128 + SIGTERM) << status << "\n" << run.log();
    const size_t told = GetParam().demo ? 0 : 1;
    EXPECT_EQ(run.count("session stopped"), told) << run.log();
    EXPECT_EQ(run.count("the students are told, the rest of the stop is cut"), told) << run.log();
    EXPECT_TRUE(run.endsWithin(DemoRun::kStopMs)) << "the console outlived the demo\n" << run.log();
}

// A demo killed outright still ends its console, which is in a process group of its own.
TEST(DemoStopSignal, EndsTheConsoleOfAKilledDemo) {
    ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("stop-signal-killed-" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    DemoRun run({CLASSROOM_DEMO_PATH, "--students", "1", "--boxes", "0"},
                {"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null", "TMPDIR=" + temp.string(),
                 std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH});
    ASSERT_TRUE(run.waitForStart("  session started on channel", 1)) << run.log();

    run.signal(SIGKILL);
    EXPECT_TRUE(run.endsWithin(DemoRun::kStopMs)) << "the console outlived the demo\n" << run.log();
    EXPECT_EQ(run.stop(), 128 + SIGKILL) << run.log();
    std::filesystem::remove_all(temp);
}

// Its signals are sent by the case itself.
const StopMoment kInSession[] = {
    {"Console", false, "  session started on channel", 0},
    {"Demo", true, "  session started on channel", 0},
};

INSTANTIATE_TEST_SUITE_P(Moments, StopSignalTest, ::testing::ValuesIn(kMoments),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(InSession, SecondStopSignalTest, ::testing::ValuesIn(kInSession),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
