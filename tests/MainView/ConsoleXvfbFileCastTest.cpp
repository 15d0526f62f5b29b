// File distribution in the real console under Xvfb on the demo class: a file cast while one
// student's program is killed and started again ends on a row that says how many it reached,
// as a teacher sees it in the window.
#include <gtest/gtest.h>
#include <signal.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

// Long enough at the console's default cast rate (2 Mbit/s) for a restart to land midway.
constexpr size_t kLessonBytes = 4u << 20;
const char* const kLesson = "Lesson 5.pdf";
// The first student of the demo, whom its SIGUSR1 restarts.
const char* const kRestarted = "Anna";

// The page's first row, 50 high under the header; its right half holds the state and the date
// (or the progress bar, or Send again).
const QRect kFirstRow(216, 70, kWidth - 216, 50);
const QRect kRowLeft(216, 70, (kWidth - 216) / 2, 50);
// The state's line at the right of the row, over the date (which changes from run to run).
const QRect kRowState(216 + (kWidth - 216) / 2, 70, (kWidth - 216) / 2, 25);
const QRgb kProgressBlue = qRgb(26, 115, 230);  // the part sent, and Send again's title
const QRgb kMissedOrange = qRgb(204, 102, 0);   // the text naming who missed the file

class ConsoleXvfbFileCast : public ConsoleXvfbMenu {
protected:
    // Presses the button of the bar along the page's foot shown by `icon`.
    bool pressBarButton(const char* icon) {
        const auto at = waitForItem(BundleImage(icon), kListBar);
        return at && driver().click(*at);
    }
    void keep(const QImage& shot, const std::string& name) {
        shot.save(QString::fromStdString(SnapshotPath(name)));
    }
};

// The lesson is cast to the class of three; once a part of it went, the first student's
// program is killed and starts again. The returning student gets the whole file, and the row
// ends on what the class got: "Sent" when every student has it, else who missed it with a Send
// again.
TEST_F(ConsoleXvfbFileCast, AStudentRestartedMidCastEndsWithTheWholeFileAndTheRowSaysSo) {
    {
        std::string lesson(kLessonBytes, '\0');
        for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<char>(i * 31 + i / 509);
        std::ofstream(m_data / kLesson, std::ios::binary) << lesson;
    }
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const auto at = entry(kMenuFunctions[2]);
    ASSERT_TRUE(at);
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(waitForItem(MenuIcon(kMenuFunctions[2], true), rowOf(*at)));

    // Add: the documents folder's browser; the lesson is its first row (names sort with
    // capitals first).
    ASSERT_TRUE(pressBarButton("button_addfile_normal.png")) << "no Add on the page's bar";
    const auto tick = waitForItem(BundleImage("btn_multiselect_checkbox_off.png"), {});
    ASSERT_TRUE(tick) << "the browser listed nothing";
    keep(driver().grab(), "console-xvfb-file-cast-browser");
    ASSERT_TRUE(driver().click(*tick));
    ASSERT_TRUE(pressBarButton("file_collect_accept_all.png")) << "no Done on the browser";
    ASSERT_TRUE(pressBarButton("button_submit_normal.png")) << "no Send on the page's bar";

    // Some way into the cast: the bar's blue a seventh of its track (about 290 points).
    const QImage midway = driver().waitUntil(
        [](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, kProgressBlue, kFirstRow, 12).width() > 40;
        },
        kPatienceMs);
    ASSERT_FALSE(midway.isNull()) << "the cast never showed its progress\n" << demo->output.log();
    keep(midway, "console-xvfb-file-cast-midway");
    ASSERT_TRUE(demo->signal(SIGUSR1));
    ASSERT_TRUE(demo->output.waitFor("program restarted", 1, kPatienceMs)) << demo->output.log();

    // Every student ends with the whole file, the restarted one too (its journal starts anew).
    const std::string whole =
        std::string(kLesson) + "\", " + std::to_string(kLessonBytes) + " bytes";
    const auto gotWhole = [&](const std::string& name) {
        std::istringstream lines(demo->output.log());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("journal: " + name + ": file received: ", 0) == 0 &&
                line.size() >= whole.size() &&
                line.compare(line.size() - whole.size(), whole.size(), whole) == 0)
                return true;
        return false;
    };
    ASSERT_FALSE(driver()
                     .waitUntil(
                         [&](const QImage&) {
                             return gotWhole(kRestarted) && gotWhole("Ben") && gotWhole("Carla");
                         },
                         4 * kPatienceMs)
                     .isNull())
        << "a student never got the whole file\n"
        << demo->output.log();

    // The cast and its repeat over: Stop no longer in its enabled look, no bar on the row.
    const QImage stop = BundleImage("button_stop_normal.png");
    ASSERT_FALSE(driver()
                     .waitUntil(
                         [&](const QImage& shot) {
                             return !WindowDriver::locate(stop, shot, kListBar, 20) &&
                                    WindowDriver::boundsOfColour(shot, kProgressBlue, kFirstRow, 12)
                                        .isEmpty();
                         },
                         4 * kPatienceMs)
                     .isNull())
        << "the cast never ended\n"
        << demo->output.log();
    // As every student got the file, the row says "Sent" with nobody named as missing it and
    // no Send again.
    const QImage ended = driver().waitForStill(kPatienceMs, kFirstRow);
    keep(ended, "console-xvfb-file-cast-ended");
    EXPECT_TRUE(WindowDriver::boundsOfColour(ended, kMissedOrange, kFirstRow, 12).isEmpty())
        << "the row names somebody who missed the file";
    EXPECT_TRUE(WindowDriver::boundsOfColour(ended, kProgressBlue, kFirstRow, 12).isEmpty())
        << "the row offers Send again";
    expectSnapshotRegions(ended, "console-xvfb-file-cast-sent", {kSteadyMenu, kRowLeft, kRowState});
    if (HasFailure()) std::cerr << demo->output.log();
    demo->stop();
}

}  // namespace
