// The desktop's opening program that is still running when its watch ends has become the
// file's handler: the verdict is "opened", and once the handler ends it is reaped, leaving no
// defunct process behind however long the console runs on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/App/ExternalOpener.h"

namespace {

namespace fs = std::filesystem;
using uik::ExternalOpener;

constexpr double kPatienceSeconds = 60;  // bound on each wait, never a measurement

// Neither running nor waiting to be reaped.
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST(ExternalOpenerReap, AHandlerThatOutlivesItsWatchIsReapedOnceItEnds) {
    fnd::MainLoop::initialize();
    const fs::path dir = fs::temp_directory_path() / ("opener-reap-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    const fs::path go = dir / "go", pidFile = dir / "pid", document = dir / "notes.txt";
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    std::ofstream(document) << "notes";
    // The handler stays until the test lets it go.
    const fs::path program = dir / "bin" / ExternalOpener::kOpeningProgram;
    std::ofstream(program) << "#!/bin/sh\necho $$ > '" << pidFile.string() << "'\nread x < '"
                           << go.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir / "bin").c_str(), 1);
    const bool recording = ExternalOpener::shared().isRecording();
    ExternalOpener::shared().setRecording(false);

    std::optional<ExternalOpener::FileOutcome> outcome;
    ExternalOpener::shared().openFile(document.string(),
                                      [&](ExternalOpener::FileOutcome o) { outcome = o; });
    EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return outcome.has_value(); }, kPatienceSeconds));
    EXPECT_EQ(outcome, ExternalOpener::FileOutcome::kOpened);
    pid_t handler = 0;
    std::ifstream(pidFile) >> handler;
    ASSERT_GT(handler, 0);

    const int release = open(go.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_GE(release, 0) << "the handler is not waiting";
    if (release >= 0) close(release);
    EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return Gone(handler); }, kPatienceSeconds))
        << "the ended handler was never reaped";

    if (!Gone(handler)) kill(handler, SIGKILL);
    ExternalOpener::shared().setRecording(recording);
    setenv("PATH", path.c_str(), 1);
    fs::remove_all(dir);
}

}  // namespace
