// The class's notices over the real console under Xvfb: a raised hand's notice shows in the
// menu column's foot, never across the header, and leaves the controls under it working; the
// message panel takes a long text and sends it with Return.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

// The bars' right end, where the toasts showed before they moved clear of the bars.
const QRect kBarCorner(kWidth - 320, kHeight - 100, 320, 100);

// A banner across the header would darken its top row from edge to edge.
bool BannerShown(const QImage& shot) {
    int dark = 0;
    for (int x = 0; x < kWidth; ++x) {
        const QRgb p = shot.pixel(x, 22);
        if (qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70) ++dark;
    }
    return dark > kWidth / 2;
}

// The class's notices over the console: a hand raised shows a toast in the corner and no
// banner over the header; the settings button and the roll call's settings still take their
// clicks.
TEST_F(ConsoleXvfbMenu, NoticesOverTheConsoleLetTheControlsUnderThemWork) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);

    // The roll call's page: its bar's settings button at the bar's right end.
    const MenuFunction& rollCall = kMenuFunctions[4];
    const auto at = entry(rollCall);
    ASSERT_TRUE(at);
    ASSERT_TRUE(driver().click(*at));
    const auto settings = waitForItem(BundleImage("setting.png"), kBarCorner);
    ASSERT_TRUE(settings) << "no roll-call settings button in the corner";

    // The first hand: the demo's students raise theirs within a minute of joining.
    const auto toastShown = [](const QImage& shot) { return CornerToast(shot).width() > 100; };
    const QImage notice = driver().waitUntil(toastShown, 3 * kPatienceMs);
    ASSERT_FALSE(notice.isNull()) << "no notice for a raised hand";
    EXPECT_FALSE(BannerShown(notice)) << "a banner over the header";
    expectSnapshotRegions(notice, "console-xvfb-notices-banner", {kSteadyMenu});
    ASSERT_TRUE(driver().click(kSettingsButton));
    const auto options = waitForItem(BundleImage("menu_options.png"), {});
    ASSERT_TRUE(options) << "the settings button took no click";
    const QImage menu = driver().grab();
    EXPECT_FALSE(BannerShown(menu)) << "a banner over the header";
    expectSnapshotRegions(menu, "console-xvfb-notices-settings-menu", {kSteadyMenu});
    ASSERT_TRUE(driver().click({kWidth / 2, kHeight / 2}));  // closes the menu
    ASSERT_FALSE(driver()
                     .waitUntil(
                         [&](const QImage& shot) {
                             return !WindowDriver::locate(BundleImage("menu_options.png"), shot);
                         },
                         kPatienceMs)
                     .isNull())
        << "the settings menu never closed";

    // While the toast is up, clear of the bar, the bar's settings open the roll call's settings.
    const QImage before = driver().waitUntil(toastShown, 3 * kPatienceMs);
    ASSERT_FALSE(before.isNull()) << "no toast in the menu column's foot";
    EXPECT_FALSE(CornerToast(before).intersects(QRect(*settings - QPoint(20, 20), QSize(40, 40))));
    ASSERT_TRUE(driver().click(*settings));
    const QRect list(kMenuColumn.right() + 1, 80, kWidth - kMenuColumn.width(), 400);
    const QImage panel = driver().waitForChange(before, list, kPatienceMs);
    ASSERT_FALSE(panel.isNull()) << "the settings under the toast took no click";
    const QImage settled = driver().waitForStill(kPatienceMs, list);
    EXPECT_TRUE(toastShown(settled)) << "the toast stays while the panel opens";
    expectSnapshotRegions(settled, "console-xvfb-notices-roll-call-settings", {kSteadyMenu});
    demo->stop();
}

// The wall under the same notices: a long press on a student opens the wall's edit bar, whose
// Done sits at the far end; a raised hand's notice, in the menu column's foot and not across
// the header, leaves Done clear, and Done closes the bar.
TEST_F(ConsoleXvfbMenu, TheWallsEditBarWorksUnderTheNotices) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);
    const QRect bar(kMenuColumn.right() + 1, kHeight - 60, kWidth - kMenuColumn.right() - 1, 60);
    const QImage selectAll = BundleImage("selectedAll.png");
    const auto barShown = [&](const QImage& shot) {
        return WindowDriver::locate(selectAll, shot, bar).has_value();
    };
    driver().waitForStill(kPatienceMs, kMenuColumn);
    ASSERT_TRUE(driver().holdUntil(kFirstStudent, barShown, kPatienceMs))
        << "a long press never opened the edit bar";
    const auto done = waitForItem(BundleImage("cancel.png"), bar);
    ASSERT_TRUE(done) << "no Done on the edit bar";

    const auto noticeShown = [&](const QImage& shot) { return CornerToast(shot).width() > 100; };
    const QImage covered = driver().waitUntil(noticeShown, 3 * kPatienceMs);
    ASSERT_FALSE(covered.isNull()) << "no notice while the edit bar shows";
    EXPECT_FALSE(BannerShown(covered)) << "a banner over the header";
    EXPECT_FALSE(CornerToast(covered).contains(*done)) << "the toast covers the bar's Done";
    expectSnapshotRegions(covered, "console-xvfb-notices-wall", {kSteadyMenu});
    ASSERT_TRUE(driver().click(*done));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return !barShown(shot); }, kPatienceMs)
                     .isNull())
        << "Done under the toast took no click";
    demo->stop();
}

TEST_F(ConsoleXvfb, TheMessagePanelHoldsALongTextToWhatStudentsGetAndReturnSendsIt) {
    Child demo({CLASSROOM_DEMO_PATH, "--students", std::to_string(kStudents), "--data-dir",
                m_data.string(), "--journal"},
               m_display.Name());
    ASSERT_TRUE(demo.running());
    follow(demo);
    ASSERT_TRUE(demo.output.waitForStart("joined:", kStudents)) << demo.output.log();
    // The notices pass over the header: its message button is pressed at its place, again
    // when a notice took the press. The panel shows its way back in the tint colour.
    const QRect talkHead(kMenuColumn.right(), kHeader.bottom() + 10, 300, 60);
    ASSERT_TRUE(pressUntil(kMessageButton, 3, [&](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, qRgb(1, 123, 254), talkHead, 30).width() > 50;
    })) << "the message panel never opened";
    // The input along the panel's foot; a corner notice may lie over it for a while, so it is
    // pressed until it takes the keys.
    const QRect inputArea(kMessageInput.x() - 250, kMessageInput.y() - 30, 500, 60);
    const bool focused = pressUntil(kMessageInput, 5, [&](const QImage& shot) {
        return !WindowDriver::boundsOfColour(shot, kFocusBorder, inputArea, 8).isEmpty();
    });
    ASSERT_TRUE(focused) << "the input never took the keys";
    std::string text;
    while (text.size() < 470) text += "Read page 12 and answer the questions. ";
    ASSERT_TRUE(driver().typeText(text));
    // The field shows the end of the text once its last key is taken.
    const QImage typed = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), inputArea, 60).width() > 200;
        },
        kPatienceMs);
    ASSERT_FALSE(typed.isNull()) << "the typed text never showed in the field";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, inputArea),
                          "console-xvfb-message-typed", {kSteadyMenu});
    const size_t before = demo.output.count("message from the teacher");
    ASSERT_TRUE(driver().keyPress(WindowDriver::kReturn));
    ASSERT_TRUE(demo.output.waitFor("message from the teacher", before + kStudents, kPatienceMs))
        << "Return never sent the text: " << demo.output.log();
    // Every student got the first 447 characters, the most the command carries, and no more.
    const std::string sent = text.substr(0, 447);
    EXPECT_EQ(demo.output.count("message from the teacher: \"" + sent + "\""), kStudents)
        << demo.output.log();
    // The talk shows the sent bubble, and the field is empty again.
    const QRect talk(kMenuColumn.right(), kHeader.bottom(), kWidth - kMenuColumn.right(),
                     inputArea.top() - kHeader.bottom());
    const QImage shown = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(0x29, 0xB6, 0xF6), talk, 12).height() >
                       60 &&
                   WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), inputArea, 60).isEmpty();
        },
        kPatienceMs);
    ASSERT_FALSE(shown.isNull()) << "the talk never showed the sent text";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, talk),
                          "console-xvfb-message-long-text", {kSteadyMenu});
    demo.stop();
}

}  // namespace
