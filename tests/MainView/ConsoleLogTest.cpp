// Where the console's diagnostics go: the platform's info and debug lines and Qt's warnings only
// to the log file in the documents folder; the platform's warnings and errors and Qt's critical
// messages to the terminal as well, as plain lines; with --verbose everything to both.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "App/ConsoleLog.h"
#include "Platform/Foundation/Error.h"

namespace {

struct Said {
    std::string terminal;
    std::string file;
};

// Opens the log in a fresh folder, says one line of each kind and answers where each went.
Said SayEachKind(bool verbose) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("console-log-" + std::to_string(getpid()) + (verbose ? "-v" : ""));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ConsoleLog::open(folder.string(), verbose));
    fnd::diag(fnd::DiagLevel::Debug, "audio", "ALSA pcm.c:1 (open): no card (-2)");
    fnd::diag(fnd::DiagLevel::Info, "screen", "quality 3");
    fnd::diag(fnd::DiagLevel::Warning, "audio", "no sound device: sounds are silent");
    fnd::diag(fnd::DiagLevel::Error, "net", "cannot bind the class's port");
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set");
    qCritical("cannot open the display");
    ConsoleLog::close();
    Said said;
    said.terminal = testing::internal::GetCapturedStderr();
    std::ifstream in(folder / ConsoleLog::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    said.file = text.str();
    std::filesystem::remove_all(folder);
    return said;
}

TEST(ConsoleLogTest, TheTerminalKeepsWhatATeacherCanActOnAndTheFileHoldsEverything) {
    const Said said = SayEachKind(false);
    EXPECT_EQ(said.terminal,
              "classroom-teacher: no sound device: sounds are silent\n"
              "classroom-teacher: cannot bind the class's port\n"
              "classroom-teacher: cannot open the display\n");
    for (const char* line : {"platform debug audio: ALSA pcm.c:1 (open): no card (-2)\n",
                             "platform info screen: quality 3\n",
                             "platform warning audio: no sound device: sounds are silent\n",
                             "platform error net: cannot bind the class's port\n",
                             "qt warning: QStandardPaths: XDG_RUNTIME_DIR not set\n",
                             "qt critical: cannot open the display\n"})
        EXPECT_NE(said.file.find(line), std::string::npos) << line << "in:\n" << said.file;
}

TEST(ConsoleLogTest, VerboseShowsEveryDiagnosticOnTheTerminalToo) {
    const Said said = SayEachKind(true);
    EXPECT_EQ(said.terminal, said.file);
    EXPECT_NE(said.terminal.find("platform info screen: quality 3"), std::string::npos);
    EXPECT_NE(said.terminal.find("qt warning: QStandardPaths"), std::string::npos);
}

// After close the platform's lines are the terminal's again.
TEST(ConsoleLogTest, AfterCloseDiagnosticsGoBackToTheTerminal) {
    SayEachKind(false);
    testing::internal::CaptureStderr();
    fnd::diag(fnd::DiagLevel::Info, "screen", "quality 4");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "platform info screen: quality 4\n");
}

}  // namespace
