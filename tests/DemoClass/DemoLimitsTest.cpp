// The demo class as an ordinary user starts it: under a desktop session's soft limit of 1,024
// descriptors, a class of two hundred joins and stops cleanly (the demo and its console raise
// their limit to the hard one); and the documents the demo hands out and its students' log are
// the teacher's alone, as the console's own files are.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

namespace fs = std::filesystem;
using demo_test::DemoRun;

// Bounds under load, never measurements: the demo says nothing while it makes the hosts of two
// hundred students, then they join; a crowd's hosts go with the demo's stop.
constexpr int kHostsMs = 180000;
constexpr int kJoinMs = 180000;
constexpr int kCrowdStopMs = 120000;

fs::path LimitsRunFolder(const std::string& name) {
    const auto path = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::remove_all(path);
    return path;
}

// The run started with an ordinary user's soft limit; the test keeps its own.
std::unique_ptr<DemoRun> StartUnderDesktopLimit(const std::vector<std::string>& args) {
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit desktop = saved;
    desktop.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
    setrlimit(RLIMIT_NOFILE, &desktop);
    auto run = std::make_unique<DemoRun>(
        args, std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null",
                                       std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH});
    setrlimit(RLIMIT_NOFILE, &saved);
    return run;
}

class DemoLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns"; }
    void TearDown() override { fs::remove_all(m_data); }
    fs::path m_data;
};

// Waits for `wanted` lines of `text` while they keep coming: a class still joining on a loaded
// runner is not cut short, one that stalls fails kGapMs after its last join (kJoinMs at most in
// all), with the log of what the demo and its console did.
bool WaitWhileComing(DemoRun& demo, const std::string& text, size_t wanted) {
    constexpr int kGapMs = 60000;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kJoinMs);
    for (size_t seen = demo.count(text); seen < wanted; seen = demo.count(text)) {
        if (std::chrono::steady_clock::now() >= end || !demo.waitFor(text, seen + 1, kGapMs))
            return false;
    }
    return true;
}

TEST_F(DemoLimitsTest, TwoHundredStudentsJoinUnderADesktopsDescriptorLimit) {
    constexpr size_t kStudents = 200;
    m_data = LimitsRunFolder("demo-limits-crowd");
    const auto demo =
        StartUnderDesktopLimit({CLASSROOM_DEMO_PATH, "--students", std::to_string(kStudents),
                                "--boxes", "0", "--data-dir", m_data.string()});
    ASSERT_TRUE(demo->running());
    ASSERT_TRUE(demo->waitFor("students on sandbox hosts", 1, kHostsMs)) << demo->log();
    ASSERT_TRUE(WaitWhileComing(*demo, "joined:", kStudents))
        << demo->count("joined:") << " of " << kStudents << " joined\n"
        << demo->log();
    EXPECT_EQ(demo->count("holds no more"), 0u) << "the demo raised its limit\n" << demo->log();
    EXPECT_EQ(demo->stop(kCrowdStopMs), 128 + SIGINT) << demo->log();
    EXPECT_EQ(demo->count("session stopped"), 1u) << demo->log();
}

// Under a hard limit it cannot raise and too low for the class, the demo starts the students
// whose descriptors fit, says how many, and runs them with some to spare: a process with none
// left fails wherever it next opens one (the sanitizers' own checks among them).
TEST_F(DemoLimitsTest, AClassBeyondAHardDescriptorLimitStartsTheStudentsThatFitAndSaysSo) {
    constexpr int kAsked = 40;
    m_data = LimitsRunFolder("demo-limits-hard");
    DemoRun demo(
        {"/bin/sh", "-c", "ulimit -n 256 && exec \"$0\" \"$@\"", CLASSROOM_DEMO_PATH, "--students",
         std::to_string(kAsked), "--boxes", "0", "--data-dir", m_data.string()},
        {"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null",
         std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH});
    ASSERT_TRUE(demo.running());
    const std::string told = " of " + std::to_string(kAsked) + " students on sandbox hosts";
    ASSERT_TRUE(demo.waitForStart(told, 1)) << demo.log();
    const std::string& log = demo.log();
    const size_t line = log.rfind('\n', log.find(told)) + 1;
    const int started = std::atoi(log.c_str() + log.find_first_of("0123456789", line));
    EXPECT_NE(log.find("256", line), std::string::npos) << "the limit is named";
    ASSERT_GT(started, 0) << log;
    ASSERT_LT(started, kAsked) << log;
    ASSERT_TRUE(demo.waitFor("joined:", static_cast<size_t>(started), kJoinMs)) << demo.log();
    // Each reports its battery once joined: the class at work at its limit.
    EXPECT_TRUE(demo.waitFor("battery:", static_cast<size_t>(started), kJoinMs)) << demo.log();
    EXPECT_EQ(demo.stop(), 128 + SIGINT) << demo.log();
    EXPECT_EQ(demo.count("joined:"), static_cast<size_t>(started)) << demo.log();
    EXPECT_EQ(demo.count("session stopped"), 1u) << demo.log();
    for (const char* report : {"runtime error", "Sanitizer", "cannot go on"})
        EXPECT_EQ(demo.count(report), 0u) << report << "\n" << demo.log();
}

TEST_F(DemoLimitsTest, TheDemosHandOutsAndLogAreTheTeachersAlone) {
    m_data = LimitsRunFolder("demo-limits-files");
    const auto demo = StartUnderDesktopLimit(
        {CLASSROOM_DEMO_PATH, "--students", "1", "--boxes", "0", "--data-dir", m_data.string()});
    ASSERT_TRUE(demo->running());
    ASSERT_TRUE(demo->waitForStart("joined:", 1)) << demo->log();
    EXPECT_EQ(demo->stop(), 128 + SIGINT) << demo->log();
    for (const char* name :
         {"Worksheet - fractions.txt", "Reading list.txt", "classroom-demo.log"}) {
        struct stat info {};
        ASSERT_EQ(lstat((m_data / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

}  // namespace
