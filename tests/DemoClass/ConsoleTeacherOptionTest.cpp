// The console's --teacher option: an account's folder left without its record (a killed run
// leaves one) is logged in to and the session starts; a name taken by a folder of other files
// ends the console at once with a status that is not 0 and says why.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using demo_test::DemoRun;

class ConsoleTeacherOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
        m_documents = std::filesystem::temp_directory_path() /
                      ("console-teacher-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_documents);
        std::filesystem::create_directories(m_documents / "teacher" / "Class Data");
        std::filesystem::create_directories(m_documents / "Lessons");
        std::ofstream(m_documents / "Lessons" / "plan.txt") << "the teacher's";
    }
    void TearDown() override { std::filesystem::remove_all(m_documents); }

    std::vector<std::string> args(const std::string& teacher) const {
        return {CLASSROOM_CONSOLE_PATH, "--offscreen",        "--interface", "lo",
                "--data-dir",           m_documents.string(), "--teacher",   teacher};
    }
    const std::vector<std::string> m_environment{"QT_QPA_PLATFORM=offscreen",
                                                 "CLASSROOM_AUDIO=null"};

    std::filesystem::path m_documents;
};

TEST_F(ConsoleTeacherOptionTest, AnAccountsFolderWithoutItsRecordIsLoggedInTo) {
    DemoRun run(args("teacher"), m_environment);
    ASSERT_TRUE(run.waitForStart("  session started on channel", 1)) << run.log();
    EXPECT_EQ(run.stop(), 128 + SIGINT) << run.log();
}

TEST_F(ConsoleTeacherOptionTest, ANameTakenByOtherFilesEndsTheConsoleWithAFailure) {
    DemoRun run(args("Lessons"), m_environment);
    ASSERT_TRUE(run.waitForStart("is not an account's folder", 1)) << run.log();
    // Ends by itself: no signal, only the bound.
    EXPECT_EQ(run.stop(DemoRun::kStopMs, 0), 1) << run.log();
    EXPECT_EQ(run.count("\"Lessons\" in the documents folder is not an account's folder"), 1u)
        << run.log();
    EXPECT_EQ(run.count("session started"), 0u) << run.log();
}

}  // namespace
