// The answer-sheet screen in a real window: answersheet-host runs under a private X server,
// the project's X11 grabber takes the picture (written beside the other snapshots for
// review), and a click on a choice letter reaches the answers file: in the list, and on the
// quiz paper shown beside the list. The handwriting view draws a dragged stroke and shows the
// synthetic camera's preview. Waits are bounded: polls on
// the host's output, or grabs repeated until the screen shows what is awaited.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/media/XvfbDisplay.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/ChildStop.h"
#include "tests/support/SpawnProgram.h"
#include "tests/support/WindowDriver.h"

namespace {

using uitest::WindowDriver;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPatienceMs = 30000;  // a sanitized program on a loaded runner
const QRgb kTopBarGrey = qRgb(237, 237, 237);
constexpr int kStatusBar = 20;
// The result rows' score labels, right-aligned on the list: five rows from 74 to 620 down.
const QRect kScoreColumn(930, 80, 94, 540);
// Row 1's letter B: the list fills the window below the 54-point top bar; the letters start 45
// points in, 70 apart, 64 wide, 3 below the row's top.
const QPoint kLetterB(45 + 70 + 32, 54 + 3 + 32);

// The host with its stdout and stderr on one pipe and its stdin on another; ended with SIGTERM
// and reaped.
class Host {
public:
    Host(const std::string& display, const std::string& folder,
         const std::vector<std::string>& options = {}) {
        int fds[2], in[2];
        if (pipe(fds) != 0) return;
        if (pipe(in) != 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        std::vector<std::string> env{"DISPLAY=" + display,
                                     "QT_QPA_PLATFORM=xcb",
                                     "CLASSROOM_AUDIO=null",
                                     "LANG=C.UTF-8",
                                     "TZ=UTC",
                                     std::string("CLASSROOM_BUNDLE=") + CLASSROOM_BUNDLE_DIR,
                                     "HOME=" + folder};
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "PATH",
                                 "DBUS_SESSION_BUS_ADDRESS", "FONTCONFIG_FILE"})
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        std::vector<std::string> args{CLASSROOM_ANSWERSHEET_HOST, folder};
        args.insert(args.end(), options.begin(), options.end());
        m_pid = test_support::SpawnProgram(std::move(args), std::move(env),
                                           {{fds[1], 1}, {fds[1], 2}, {in[0], 0}}, {fds[0], in[1]});
        close(fds[1]);
        close(in[0]);
        m_input = in[1];
        output.reset(fds[0]);
    }
    ~Host() {
        if (m_input >= 0) close(m_input);
        if (m_pid > 0)
            test_support::StopChild(m_pid, SIGTERM, test_support::kStopMs,
                                    [this](int ms) { output.readFor(ms); });
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    // One command line to the host.
    bool tell(const std::string& command) {
        const std::string line = command + "\n";
        return m_input >= 0 &&
               write(m_input, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    test_support::ChildOutput output;

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

std::string SnapshotPath(const std::string& name) {
    const char* dir = std::getenv("UIK_SNAPSHOT_DIR");
    const std::string folder = dir ? dir : ".";
    std::filesystem::create_directories(folder);
    return folder + "/" + name + ".png";
}

// Each case's host in a home folder of its own on a private X display, with a driver on the
// display that reads the host's output while it waits; the folder goes with the case.
class AnswerSheetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Available()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    }
    void TearDown() override {
        driver.reset();
        host.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    // The host with `options` in a folder named after `name`, once it has shown.
    ::testing::AssertionResult Start(const std::string& name,
                                     const std::vector<std::string>& options = {}) {
        folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        host.emplace(display.Name(), folder, options);
        if (!host->output.waitFor("shown", 1, kPatienceMs))
            return ::testing::AssertionFailure() << host->output.log();
        driver.emplace(display.Name());
        if (!driver->connected())
            return ::testing::AssertionFailure() << "no driver on the display";
        driver->setIdle([this](int ms) { host->output.readFor(ms); });
        return ::testing::AssertionSuccess();
    }
    // A command to the harness, and the frame's state it leads to for the given time.
    bool Step(const std::string& command, int state, size_t time = 1) {
        return host->tell(command) &&
               host->output.waitFor("state " + std::to_string(state), time, kPatienceMs);
    }

    mediatest::XvfbDisplay display{kWidth, kHeight};
    std::string folder;
    std::optional<Host> host;
    std::optional<WindowDriver> driver;
};

TEST_F(AnswerSheetWindow, TheShellAndTheListTakeAClickInARealWindow) {
    ASSERT_TRUE(Start("answersheet-host"));

    const QImage shown = driver->waitUntil(
        [](const QImage& shot) {
            return shot.pixel(kWidth / 2, 5) == kTopBarGrey &&
                   WindowDriver::boundsOfColour(shot, qRgb(255, 255, 255), QRect(0, 60, 1024, 600))
                           .height() > 300;
        },
        kPatienceMs);
    ASSERT_FALSE(shown.isNull()) << "the top bar over a white list never showed";
    ASSERT_TRUE(shown.save(QString::fromStdString(SnapshotPath("answersheet-window"))));

    const QRect letter(kLetterB.x() - 30, kLetterB.y() - 30, 60, 60);
    ASSERT_TRUE(driver->click(kLetterB));
    const QImage chosen = driver->waitForChange(shown, letter, kPatienceMs);
    ASSERT_FALSE(chosen.isNull()) << "the letter did not change when chosen";
    ASSERT_TRUE(chosen.save(QString::fromStdString(SnapshotPath("answersheet-window-chosen"))));
    const QImage still = driver->waitUntil(
        [&](const QImage&) { return std::filesystem::exists(folder + "/answers"); }, kPatienceMs);
    EXPECT_FALSE(still.isNull()) << "the answers file was never written";
}

// The host's "NAME X Y W H" line.
// The place last printed under the name.
QRect Place(const std::string& log, const std::string& name) {
    const auto at = log.rfind(name + " ");
    if (at == std::string::npos) return {};
    std::istringstream in(log.substr(at + name.size() + 1));
    int x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    return QRect(x, y, w, h);
}

// The host draws its pages as wide as the paper, so markers stand unzoomed 40 points in and
// 120 apart from 40 down; a choice alert opens under its 30-high marker with its letters 4 in
// and 68 apart.
TEST_F(AnswerSheetWindow, TheQuizPaperBesideTheListTakesAnAnswerInARealWindow) {
    ASSERT_TRUE(Start("answersheet-paper", {"--paper"}));
    const QRect paper = Place(host->output.log(), "paper");
    ASSERT_GT(paper.width(), 200) << host->output.log();

    const QImage shown = driver->waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(255, 255, 240), paper, 2).height() >
                       paper.height() / 2 &&
                   WindowDriver::boundsOfColour(shot, qRgb(255, 255, 255),
                                                QRect(paper.right() + 10, 60, 200, 600))
                           .height() > 300;
        },
        kPatienceMs);
    ASSERT_FALSE(shown.isNull()) << "the paper beside the white list never showed";
    ASSERT_TRUE(shown.save(QString::fromStdString(SnapshotPath("answersheet-window-paper"))));

    const QPoint marker = paper.topLeft() + QPoint(40 + 30, 40 + 15);
    const QRect alert(paper.x() + 40, paper.y() + 70, 4 * 68 + 4, 72);
    ASSERT_TRUE(driver->click(marker));
    const QImage opened = driver->waitForChange(shown, alert, kPatienceMs);
    ASSERT_FALSE(opened.isNull()) << "no choice alert opened under the marker";
    ASSERT_TRUE(
        opened.save(QString::fromStdString(SnapshotPath("answersheet-window-paper-alert"))));

    ASSERT_TRUE(driver->click(alert.topLeft() + QPoint(4 + 68 + 32, 4 + 32)));
    const QImage stored = driver->waitUntil(
        [&](const QImage&) { return std::filesystem::exists(folder + "/answers"); }, kPatienceMs);
    EXPECT_FALSE(stored.isNull()) << "the list never stored the paper's answer";
    const QRect markerArea(paper.x() + 40, paper.y() + 40, 60, 30);
    const QImage marked = driver->waitForChange(opened, markerArea, kPatienceMs);
    EXPECT_FALSE(marked.isNull()) << "the marker never showed the letter";
    if (!marked.isNull())
        marked.save(QString::fromStdString(SnapshotPath("answersheet-window-paper-answered")));
}

TEST_F(AnswerSheetWindow, TheHandwritingViewDrawsAndShowsTheCameraInARealWindow) {
    ASSERT_TRUE(Start("answersheet-handwriting", {"--handwriting"}));
    const QRect canvas = Place(host->output.log(), "canvas");
    const QRect camera = Place(host->output.log(), "camera");
    ASSERT_EQ(canvas.size(), QSize(800, 600)) << host->output.log();

    const QImage blank = driver->waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(255, 255, 255), canvas).width() >= 790;
        },
        kPatienceMs);
    ASSERT_FALSE(blank.isNull()) << "the white canvas never showed";
    ASSERT_TRUE(
        driver->drag(canvas.topLeft() + QPoint(100, 150), canvas.topLeft() + QPoint(600, 400)));
    const QImage drawn = driver->waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), canvas, 60).width() > 400;
        },
        kPatienceMs);
    ASSERT_FALSE(drawn.isNull()) << "the dragged stroke never showed";
    ASSERT_TRUE(drawn.save(QString::fromStdString(SnapshotPath("answersheet-window-handwriting"))));

    ASSERT_TRUE(driver->click(camera.center()));
    // The synthetic camera's test pattern: its yellow bar, as tall as the pattern's upper part.
    const QImage preview = driver->waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(235, 235, 16), canvas, 40).height() >
                   300;
        },
        kPatienceMs);
    ASSERT_FALSE(preview.isNull()) << "the camera's preview never replaced the canvas";
    ASSERT_TRUE(preview.save(QString::fromStdString(SnapshotPath("answersheet-window-camera"))));
}

// The frame through a whole quiz, the harness playing the teacher on the host's commands: the
// paper arrives, a letter is chosen in the real window, the quiz is submitted and graded, and
// the result list shows. Then a second quiz is answered and submitted, and a third paper comes
// on a page without a stop: its answer, chosen on the paper, reaches the teacher with both
// earlier ones. The frame's shell stands below a 20-point status bar.
TEST_F(AnswerSheetWindow, TheFrameRunsAWholeQuizInARealWindow) {
    ASSERT_TRUE(Start("answersheet-quiz", {"--quiz"}));
    const auto showsTheList = [](const QImage& shot) {
        return shot.pixel(kWidth / 2, kStatusBar + 5) == kTopBarGrey &&
               WindowDriver::boundsOfColour(shot, qRgb(255, 255, 255), QRect(0, 80, 1024, 600))
                       .height() > 300;
    };

    ASSERT_TRUE(Step("paper", 1)) << host->output.log();
    const QPoint letterB = kLetterB + QPoint(0, kStatusBar);
    const QRect letterArea(letterB.x() - 30, letterB.y() - 30, 60, 60);
    const QImage answering = driver->waitUntil(showsTheList, kPatienceMs);
    ASSERT_FALSE(answering.isNull()) << "the answer list never showed";
    ASSERT_TRUE(driver->click(letterB));
    const QImage chosen = driver->waitForChange(answering, letterArea, kPatienceMs);
    ASSERT_FALSE(chosen.isNull()) << "the letter did not change when chosen";
    ASSERT_TRUE(
        chosen.save(QString::fromStdString(SnapshotPath("answersheet-window-quiz-running"))));

    ASSERT_TRUE(Step("submit", 2)) << host->output.log();
    ASSERT_TRUE(Step("submitted", 3)) << host->output.log();
    ASSERT_TRUE(Step("result", 4)) << host->output.log();
    // The result list: a score at the right of every row, under the top bar once the quiz's
    // start notice has gone from above it.
    const QImage result = driver->waitUntil(
        [](const QImage& shot) {
            return shot.pixel(kWidth / 2, kStatusBar + 5) == kTopBarGrey &&
                   WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), kScoreColumn, 60).height() >
                       400;
        },
        kPatienceMs);
    ASSERT_FALSE(result.isNull()) << "the result list never showed";
    ASSERT_TRUE(
        result.save(QString::fromStdString(SnapshotPath("answersheet-window-quiz-result"))));

    // Closed, the shell leaves the window; the next paper starts a fresh quiz.
    ASSERT_TRUE(Step("stop", 5)) << host->output.log();
    EXPECT_FALSE(driver
                     ->waitUntil(
                         [](const QImage& shot) {
                             return shot.pixel(kWidth / 2, 25) == qRgb(255, 255, 255);
                         },
                         kPatienceMs)
                     .isNull())
        << "the closed quiz stayed on screen";
    ASSERT_TRUE(Step("paper", 1, 2)) << host->output.log();
    const QImage again = driver->waitUntil(showsTheList, kPatienceMs);
    ASSERT_FALSE(again.isNull()) << "the second quiz's list never showed";
    EXPECT_EQ(WindowDriver::differingPixels(again, answering, letterArea, 30), 0u)
        << "the second quiz starts with no answer chosen";

    // The second quiz answered and submitted; the teacher's next paper comes without a stop,
    // on a page, and a letter chosen on the paper reaches the teacher like the others.
    ASSERT_TRUE(driver->click(letterB));
    ASSERT_FALSE(driver->waitForChange(again, letterArea, kPatienceMs).isNull())
        << "the second quiz's letter did not change when chosen";
    ASSERT_TRUE(Step("submit", 2, 2)) << host->output.log();
    ASSERT_TRUE(Step("next paper", 1, 3)) << host->output.log();
    const QRect marker = Place(host->output.log(), "marker");
    ASSERT_GT(marker.width(), 0) << host->output.log();
    const QImage paper = driver->waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(255, 255, 240),
                                                QRect(0, marker.y(), marker.right() + 200, 400), 2)
                       .height() > 300;
        },
        kPatienceMs);
    ASSERT_FALSE(paper.isNull()) << "the next paper's page never showed";
    ASSERT_TRUE(paper.save(QString::fromStdString(SnapshotPath("answersheet-window-quiz-next"))));
    // The choice alert opens under the marker, its letters 4 in and 68 apart.
    const QRect alert(marker.x(), marker.bottom() + 1, 4 * 68 + 4, 72);
    ASSERT_TRUE(driver->click(marker.center()));
    const QImage opened = driver->waitForChange(paper, alert, kPatienceMs);
    ASSERT_FALSE(opened.isNull()) << "no choice alert opened under the marker";
    ASSERT_TRUE(driver->click(alert.topLeft() + QPoint(4 + 2 * 68 + 32, 4 + 32)));
    const QImage marked = driver->waitForChange(opened, marker, kPatienceMs);
    ASSERT_FALSE(marked.isNull()) << "the marker never showed the letter";
    ASSERT_TRUE(
        marked.save(QString::fromStdString(SnapshotPath("answersheet-window-quiz-next-answered"))));

    ASSERT_TRUE(host->tell("sent") && host->output.waitFor("sent ", 1, kPatienceMs))
        << host->output.log();
    const std::string log = host->output.log();
    const std::string sent =
        log.substr(log.find("sent "), log.find('\n', log.find("sent ")) - log.find("sent "));
    EXPECT_EQ(sent, "sent 0=B 0=B 0=C") << "every quiz's answer reaches the teacher";
}

// What the student has open when the teacher's next paper comes without a stop closes unsent:
// a drawing leaves the screen to the new paper and its top bar, and a blank being typed in ends
// without its text reaching the new paper's list or answers.
TEST_F(AnswerSheetWindow, ADrawingAndABlankOpenAtTheNextPaperCloseUnsent) {
    ASSERT_TRUE(Start("answersheet-moveon", {"--quiz"}));
    const auto places = [&](size_t time) {
        return host->tell("places") && host->output.waitFor("blank ", time, kPatienceMs);
    };
    const auto answered = [&](size_t time) {
        if (!host->tell("answered") || !host->output.waitFor("answered", time, kPatienceMs))
            return std::string("no answer from the host");
        const std::string log = host->output.log();
        const auto at = log.rfind("answered");
        return log.substr(at, log.find('\n', at) - at);
    };
    const QRgb canvasSurround = qRgb(170, 170, 170);
    const QRect content(0, kStatusBar + 54, kWidth, kHeight - kStatusBar - 54);
    // Right of the 800-point canvas, centred right of the 60-point tools.
    const QPoint besideTheCanvas(1000, 400);

    // A drawing open on the first paper's list.
    ASSERT_TRUE(Step("paper", 1)) << host->output.log();
    ASSERT_TRUE(places(1)) << host->output.log();
    const QRect drawing = Place(host->output.log(), "drawing");
    ASSERT_GT(drawing.width(), 0) << host->output.log();
    ASSERT_TRUE(driver->click(drawing.center()));
    const QImage canvas = driver->waitUntil(
        [&](const QImage& shot) { return shot.pixel(besideTheCanvas) == canvasSurround; },
        kPatienceMs);
    ASSERT_FALSE(canvas.isNull()) << "the handwriting view never opened";
    ASSERT_TRUE(driver->drag(QPoint(300, 300), QPoint(700, 500)));
    const QImage drawn = driver->waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), content, 60).width() > 300;
        },
        kPatienceMs);
    ASSERT_FALSE(drawn.isNull()) << "the stroke never showed";
    ASSERT_TRUE(
        drawn.save(QString::fromStdString(SnapshotPath("answersheet-window-quiz-drawing-open"))));

    ASSERT_TRUE(Step("next paper", 1, 2)) << host->output.log();
    // The next paper's page shown whole, under the top bar once the start notice has gone.
    const auto showsThePaper = [&](const QImage& shot) {
        return shot.pixel(kWidth / 2, kStatusBar + 5) == kTopBarGrey &&
               WindowDriver::boundsOfColour(shot, qRgb(255, 255, 240), content, 2).height() > 300;
    };
    const QImage nextPaper = driver->waitUntil(
        [&](const QImage& shot) {
            return shot.pixel(besideTheCanvas) != canvasSurround && showsThePaper(shot);
        },
        kPatienceMs);
    ASSERT_FALSE(nextPaper.isNull()) << "the drawing stayed over the next paper";
    ASSERT_TRUE(nextPaper.save(
        QString::fromStdString(SnapshotPath("answersheet-window-quiz-drawing-next-paper"))));
    EXPECT_EQ(answered(1), "answered");

    // A blank being typed in on the next paper's list when a third paper comes.
    ASSERT_TRUE(places(2)) << host->output.log();
    const QRect blank = Place(host->output.log(), "blank");
    ASSERT_GT(blank.width(), 0) << host->output.log();
    ASSERT_TRUE(driver->click(blank.center()));
    ASSERT_TRUE(driver->typeText("old"));
    // The width of the dark text in a blank.
    const auto typedWidth = [](const QImage& shot, QRect field) {
        return WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), field, 90).width();
    };
    const QImage typed = driver->waitUntil(
        [&](const QImage& shot) { return typedWidth(shot, blank) > 15; }, kPatienceMs);
    ASSERT_FALSE(typed.isNull()) << "the typed text never showed in the blank";
    ASSERT_TRUE(
        typed.save(QString::fromStdString(SnapshotPath("answersheet-window-quiz-blank-typing"))));
    EXPECT_EQ(answered(2), "answered 2") << "the typing is the second paper's answer";

    ASSERT_TRUE(Step("next paper", 1, 3)) << host->output.log();
    ASSERT_TRUE(places(3)) << host->output.log();
    const QRect nextBlank = Place(host->output.log(), "blank");
    const QImage third = driver->waitUntil(
        [&](const QImage& shot) { return typedWidth(shot, nextBlank) == 0 && showsThePaper(shot); },
        kPatienceMs);
    ASSERT_FALSE(third.isNull()) << "the typed text stayed in the next paper's blank";
    ASSERT_TRUE(third.save(
        QString::fromStdString(SnapshotPath("answersheet-window-quiz-blank-next-paper"))));
    EXPECT_EQ(answered(3), "answered") << "the next paper starts unanswered";
}

}  // namespace
