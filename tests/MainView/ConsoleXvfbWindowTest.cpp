// The real console's window resized under Xvfb as a desktop resizes it: the layout follows and
// every control answers where it is drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

// A display larger than the window, so that the desktop can make the window larger.
class ConsoleXvfbWindow : public ConsoleXvfbMenu {
protected:
    ConsoleXvfbWindow() : ConsoleXvfbMenu(QSize(1920, 1080)) {}
};

// The console's window resized as a desktop resizes it: at a laptop's 1366 x 705 and a large
// 1920 x 1017 the header spans the width, the menu column reaches the window's foot, and the
// header's buttons and the roll call's bar answer where the layout puts them; Escape closes
// the settings menu, the message panel and the roll call's settings.
TEST_F(ConsoleXvfbWindow, TheConsoleFollowsItsWindowAndEveryControlAnswersThere) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const MenuFunction& rollCall = kMenuFunctions[4];
    const auto at = entry(rollCall);
    ASSERT_TRUE(at);
    const QImage options = BundleImage("menu_options.png");
    const QRgb tint = qRgb(0, 122, 255);
    // The references' names spelled out, so the reference check finds them.
    struct WindowCase {
        QSize size;
        const char* window;
        const char* rollCallSettings;
    };
    for (const WindowCase& c : {WindowCase{QSize(1366, 705), "console-xvfb-window-1366x705",
                                           "console-xvfb-roll-call-settings-1366x705"},
                                WindowCase{QSize(1920, 1017), "console-xvfb-window-1920x1017",
                                           "console-xvfb-roll-call-settings-1920x1017"}}) {
        const QSize size = c.size;
        const int w = size.width(), h = size.height();
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(name);
        ASSERT_TRUE(driver().resizeTopWindow(size));
        const QImage laidOut = driver().waitUntil(
            [&](const QImage& shot) {
                const QRgb menu = shot.pixel(200, h - 10);
                return qRed(menu) == 241 && qBlue(menu) == 246 &&
                       shot.pixel(w - 20, 68) == qRgb(65, 122, 175);
            },
            kPatienceMs);
        ASSERT_FALSE(laidOut.isNull()) << "the console never followed its window";
        const QRect column = kSteadyMenu;
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, column), c.window, {column});

        // The header's buttons from its right end, 45 points apart.
        const QPoint settings(w - 60, 45), message(w - 105, 45), autoConnect(w - 150, 45),
            unsilence(w - 195, 45), silence(w - 240, 45);
        for (const auto& [button, heard] :
             {std::pair{silence, "silence started"}, std::pair{unsilence, "silence stopped"}}) {
            const size_t before = demo->output.count(heard);
            ASSERT_TRUE(driver().click(button));
            ASSERT_TRUE(demo->output.waitFor(heard, before + kStudents, kPatienceMs)) << heard;
        }
        // Auto connect changes its look at each press, and back.
        const QRect autoArea(autoConnect.x() - 20, 25, 40, 40);
        for (int press = 0; press < 2; ++press) {
            const QImage before = driver().waitForStill(kPatienceMs, autoArea);
            ASSERT_TRUE(driver().click(autoConnect));
            ASSERT_FALSE(driver().waitForChange(before, autoArea, kPatienceMs).isNull())
                << "auto connect took no press";
        }
        ASSERT_TRUE(driver().click(settings));
        ASSERT_TRUE(waitForItem(options, {})) << "the settings menu never opened";
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        ASSERT_FALSE(
            driver()
                .waitUntil([&](const QImage& shot) { return !WindowDriver::locate(options, shot); },
                           kPatienceMs)
                .isNull())
            << "Escape left the settings menu open";

        // The message panel: its input along the window's foot sends on Return; Escape closes.
        const QRect talkHead(216, 80, 300, 60);
        const auto panelShown = [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(1, 123, 254), talkHead, 30).width() > 50;
        };
        ASSERT_TRUE(pressUntil(message, 3, panelShown)) << "the message panel never opened";
        const QPoint input(500, h - 40);
        const QRect inputArea(input.x() - 250, input.y() - 30, 500, 60);
        ASSERT_TRUE(pressUntil(input, 5, [&](const QImage& shot) {
            return !WindowDriver::boundsOfColour(shot, kFocusBorder, inputArea, 8).isEmpty();
        })) << "the input never took the keys";
        ASSERT_TRUE(driver().typeText("Page 12"));
        const size_t sent = demo->output.count("message from the teacher");
        ASSERT_TRUE(driver().keyPress(WindowDriver::kReturn));
        ASSERT_TRUE(
            demo->output.waitFor("message from the teacher", sent + kStudents, kPatienceMs));
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        ASSERT_FALSE(
            driver()
                .waitUntil([&](const QImage& shot) { return !panelShown(shot); }, kPatienceMs)
                .isNull())
            << "Escape left the message panel open";

        // The roll call's bar along the window's foot: its settings slide in with their Back
        // and go on Escape; its Start asks every student.
        ASSERT_TRUE(driver().click(*at));
        const QRect bar(216, h - 60, w - 216, 60);
        const auto gear = waitForItem(BundleImage("setting.png"), bar);
        ASSERT_TRUE(gear) << "no settings on the roll call's bar";
        ASSERT_TRUE(driver().click(*gear));
        const QRect backArea(216, 70, 300, 60);
        const auto backShown = [&](const QImage& shot) {
            return !WindowDriver::boundsOfColour(shot, tint, backArea, 16).isEmpty();
        };
        const QImage panel = driver().waitUntil(backShown, kPatienceMs);
        ASSERT_FALSE(panel.isNull()) << "the settings never showed their Back";
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, column), c.rollCallSettings,
                              {column});
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        ASSERT_FALSE(
            driver()
                .waitUntil([&](const QImage& shot) { return !backShown(shot); }, kPatienceMs)
                .isNull())
            << "Escape left the roll call's settings open";
        const auto start = waitForItem(BundleImage("register_start.png"), bar);
        ASSERT_TRUE(start) << "no Start on the roll call's bar";
        const size_t asked = demo->output.count("roll call asked");
        ASSERT_TRUE(driver().click(*start));
        ASSERT_TRUE(demo->output.waitFor("roll call asked", asked + kStudents, kPatienceMs));
        ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, rollCall, *at));
    }
    demo->stop();
}

// A desktop without a window manager asks for less than the window's minimum while the window
// already sits at it: the window goes back to its minimum, the header whole to its right end.
TEST_F(ConsoleXvfbWindow, ARequestBelowTheMinimumIsUndoneAlsoAtTheMinimum) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);
    ASSERT_TRUE(entry(kMenuFunctions[4]));
    const QSize minimum(1024, 640);
    const auto atMinimum = [&] {
        return !driver()
                    .waitUntil(
                        [&](const QImage& shot) {
                            return driver().topWindowSize() == minimum &&
                                   shot.pixel(minimum.width() - 20, 68) == qRgb(65, 122, 175);
                        },
                        kPatienceMs)
                    .isNull();
    };
    ASSERT_TRUE(driver().resizeTopWindow(minimum));
    ASSERT_TRUE(atMinimum()) << "the console never took its minimum";
    for (const QSize asked : {QSize(800, 600), QSize(600, 400), QSize(1024, 500)}) {
        SCOPED_TRACE(std::to_string(asked.width()) + "x" + std::to_string(asked.height()));
        ASSERT_TRUE(driver().resizeTopWindow(asked));
        EXPECT_TRUE(atMinimum()) << "the window stayed below its minimum";
    }
    demo->stop();
}

}  // namespace
