// The demo class as a person runs it: the real console beside its simulated students inside
// this test's private namespace, read from the demo's output and journal. Offscreen, the
// students join, their thumbnails reach the console and the run ends cleanly with every
// student's totals. In a window under a private X server, a roll call started from the function
// menu reaches every student, each answers and the console ends it once all answers are in;
// the window is kept as a picture. Without a named documents folder the demo leaves nothing in
// the temp folder. Waits are bounded by poll() on the demo's output.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/DemoClass/DemoRun.h"
#include "tests/platform/media/XvfbDisplay.h"
#include "tests/support/WindowDriver.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using demo_test::DemoRun;
using uitest::WindowDriver;

constexpr int kPatienceMs = 60000;  // bound on each wait, never a measurement
constexpr size_t kStudents = 3;
// In the 1024 x 768 window: the function menu's roll call, and the roll-call page's start
// button with a point of its green face.
constexpr int kRollCallX = 110, kRollCallY = 455;
constexpr int kStartX = 300, kStartY = 738;
constexpr int kStartFaceX = 270, kStartFaceY = 725;

std::filesystem::path TempFolder(const std::string& name) {
    const auto path =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// With an empty `data`, the demo makes its own documents folder.
std::vector<std::string> DemoArgs(const std::filesystem::path& data) {
    std::vector<std::string> args = {CLASSROOM_DEMO_PATH, "--students", std::to_string(kStudents),
                                     "--journal"};
    if (!data.empty()) args.insert(args.end(), {"--data-dir", data.string()});
    return args;
}

// Every student's totals at the end: "journal: NAME: N thumbnails delivered, ...".
std::vector<int> ThumbnailTotals(const std::string& log) {
    std::vector<int> totals;
    const std::regex line("journal: [A-Za-z]+: ([0-9]+) thumbnails delivered");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
         ++it)
        totals.push_back(std::stoi((*it)[1]));
    return totals;
}

bool SaveScreen(WindowDriver& driver, const std::string& name) {
    const QImage shot = driver.grab();
    const char* dir = std::getenv("UIK_SNAPSHOT_DIR");
    const std::filesystem::path folder = dir ? dir : ".";
    std::filesystem::create_directories(folder);
    return !shot.isNull() && shot.save(QString::fromStdString((folder / (name + ".png")).string()));
}

// Whether the roll-call page's start button shows, grabbed while the demo's output is drained,
// for at most kPatienceMs.
bool AwaitStartButton(WindowDriver& driver, DemoRun& demo) {
    driver.setIdle([&demo](int ms) { demo.drainFor(ms); });
    return !driver
                .waitUntil(
                    [](const QImage& shot) {
                        const QRgb face = shot.pixel(kStartFaceX, kStartFaceY);
                        return qGreen(face) > 150 && qRed(face) < 120 && qBlue(face) < 120;
                    },
                    kPatienceMs)
                .isNull();
}

class DemoClassTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns"; }
};

// Without --data-dir the demo keeps its documents in the temp folder the environment names
// and leaves nothing there once it ended. It runs as an ordinary user starts it, with a login
// PATH that lacks /usr/sbin (where the cloud box's disk server lives) and its input a closed
// pipe.
TEST_F(DemoClassTest, StudentsJoinSendThumbnailsAndTheRunEndsWithTheirTotalsLeavingNothing) {
    const auto temp = TempFolder("demo-class-offscreen");
    DemoRun demo(DemoArgs({}), {"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null",
                                "TMPDIR=" + temp.string(), "PATH=/usr/bin:/bin",
                                std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH});
    ASSERT_TRUE(demo.running());
    ASSERT_TRUE(demo.waitForStart("cloud boxes (account", 1)) << demo.log();
    ASSERT_TRUE(demo.waitForStart("joined:", kStudents)) << demo.log();
    ASSERT_TRUE(demo.waitForStart("thumbnails flowing", kStudents)) << demo.log();
    EXPECT_EQ(demo.count("journal: Anna: thumbnails flowing"), 1u) << demo.log();
    EXPECT_EQ(demo.count("documents folder: " + (temp / "classroom-demo.").string()), 1u)
        << demo.log();

    EXPECT_EQ(demo.stop(), 128 + SIGINT) << demo.log();
    EXPECT_EQ(demo.count("session stopped"), 1u) << demo.log();
    const auto totals = ThumbnailTotals(demo.log());
    ASSERT_EQ(totals.size(), kStudents) << demo.log();
    for (int total : totals) EXPECT_GE(total, 1) << demo.log();
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the demo left files in " << temp;
    std::filesystem::remove_all(temp);
}

// The console alone, where the environment names no runtime folder, makes its own and leaves
// nothing in the temp folder.
TEST_F(DemoClassTest, TheConsoleAloneLeavesNoRuntimeFolderBehind) {
    const auto temp = TempFolder("console-alone");
    const auto documents = TempFolder("console-alone-documents");
    DemoRun console({CLASSROOM_CONSOLE_PATH, "--offscreen", "--interface", "lo", "--data-dir",
                     documents.string(), "--teacher", "teacher"},
                    {"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null",
                     "XDG_RUNTIME_DIR=", "TMPDIR=" + temp.string()});
    ASSERT_TRUE(console.waitForStart("  session started on channel", 1)) << console.log();
    EXPECT_EQ(console.stop(), 128 + SIGINT) << console.log();
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the console left files in " << temp;
    std::filesystem::remove_all(temp);
    std::filesystem::remove_all(documents);
}

// With its sound on, the console's sound library never probes for a sound server: the probe
// maps the server's client library and leaves a file in /dev/shm that outlives the console.
TEST_F(DemoClassTest, TheConsolesSoundNeverProbesForASoundServer) {
    const auto temp = TempFolder("console-sound");
    const auto documents = TempFolder("console-sound-documents");
    DemoRun console({CLASSROOM_CONSOLE_PATH, "--offscreen", "--interface", "lo", "--data-dir",
                     documents.string(), "--teacher", "teacher"},
                    {"QT_QPA_PLATFORM=offscreen",
                     "CLASSROOM_AUDIO=", "ALSOFT_DRIVERS=", "TMPDIR=" + temp.string()});
    ASSERT_TRUE(console.waitForStart("  session started on channel", 1)) << console.log();
    std::ifstream maps("/proc/" + std::to_string(console.pid()) + "/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), {}};
    EXPECT_NE(mapped.find("libopenal"), std::string::npos) << "no sound library";
    EXPECT_EQ(mapped.find("libjack"), std::string::npos) << "the sound server was probed";
    EXPECT_EQ(console.stop(), 128 + SIGINT) << console.log();
    std::filesystem::remove_all(temp);
    std::filesystem::remove_all(documents);
}

TEST_F(DemoClassTest, ARollCallStartedInTheWindowReachesEveryStudentAndIsAnswered) {
    mediatest::XvfbDisplay x(1024, 768);
    if (!x.Available()) GTEST_SKIP() << "Xvfb is not available";
    const auto data = TempFolder("demo-class-window");
    DemoRun demo(DemoArgs(data),
                 {"DISPLAY=" + x.Name(), "QT_QPA_PLATFORM=xcb", "CLASSROOM_AUDIO=null",
                  std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH});
    ASSERT_TRUE(demo.running());
    ASSERT_TRUE(demo.waitForStart("thumbnails flowing", kStudents)) << demo.log();

    WindowDriver driver(x.Name());
    ASSERT_TRUE(driver.connected());
    ASSERT_TRUE(driver.click({kRollCallX, kRollCallY}));
    ASSERT_TRUE(AwaitStartButton(driver, demo)) << "the roll-call page did not open";
    ASSERT_TRUE(driver.click({kStartX, kStartY}));
    ASSERT_TRUE(demo.waitFor("roll call asked", kStudents, kPatienceMs)) << demo.log();
    ASSERT_TRUE(demo.waitFor("roll call answered", kStudents, kPatienceMs)) << demo.log();
    for (const char* name : {"Anna", "Ben", "Carla"})
        EXPECT_EQ(demo.count(std::string("journal: ") + name + ": roll call answered as " + name),
                  1u)
            << demo.log();
    // The console ends the roll call once every answer is in, and the students hear it.
    ASSERT_TRUE(demo.waitFor("roll call stopped", kStudents, kPatienceMs)) << demo.log();
    ASSERT_TRUE(AwaitStartButton(driver, demo)) << "the roll call did not end on the page";
    EXPECT_TRUE(SaveScreen(driver, "demo-class-roll-call"));

    EXPECT_EQ(demo.stop(), 128 + SIGINT) << demo.log();
    // A documents folder the teacher named stays, with what the console wrote there.
    EXPECT_FALSE(std::filesystem::is_empty(data));
    std::filesystem::remove_all(data);
}

}  // namespace
