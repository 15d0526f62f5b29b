// Monitoring in the real console under Xvfb on the demo class: in full screen the tool bar hides,
// and the pointer brought over its place brings it back, so a single click on Stop stops.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <optional>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

// The monitor's tool bar along the window's foot; its Full screen button, 60 wide, left of
// Stop at the right end.
const QRect kToolbar(0, kHeight - 60, kWidth, 60);
const QPoint kStopItem(kWidth - 10 - 30, kHeight - 30);
const QPoint kFullScreenItem(kStopItem.x() - 70, kStopItem.y());

class ConsoleXvfbMonitor : public ConsoleXvfbMenu {};

TEST_F(ConsoleXvfbMonitor, InFullScreenTheHoveredToolbarComesBackAndStopTakesOneClick) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);
    const MenuFunction& monitoring = kMenuFunctions[1];
    const auto at = entry(monitoring);
    ASSERT_TRUE(at);
    const size_t started = demo->output.count("function started");
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(demo->output.waitFor("function started", started + 1, kPatienceMs))
        << demo->output.log();
    // Full screen: the bar's button left of Stop; the menu column goes under the picture.
    ASSERT_TRUE(waitForItem(BundleImage("stopOrDelete.png"), kToolbar)) << "no tool bar";
    driver().waitForStill(kPatienceMs, kToolbar);
    const QPoint menuInside(100, 400);
    const QRgb menu = driver().grab().pixel(menuInside);
    ASSERT_TRUE(pressUntil(kFullScreenItem, 3, [&](const QImage& shot) {
        return shot.pixel(menuInside) != menu;
    })) << "full screen never came";
    // Over the picture the bar is see-through: it shows by Stop's red circle.
    const auto barShown = [](const QImage& shot) {
        int red = 0;
        for (int y = kStopItem.y() - 20; y < kStopItem.y() + 20; ++y)
            for (int x = kStopItem.x() - 20; x < kStopItem.x() + 20; ++x)
                red += qRed(shot.pixel(x, y)) - qGreen(shot.pixel(x, y)) > 60;
        return red > 100;
    };
    ASSERT_FALSE(driver().waitUntil(barShown, kPatienceMs).isNull()) << "no tool bar";
    // The pointer off the bar: the bar hides after its five seconds.
    ASSERT_TRUE(driver().moveTo({kWidth / 2, kHeight / 3}));
    QImage last;
    const bool hid = !driver()
                          .waitUntil(
                              [&](const QImage& shot) {
                                  last = shot;
                                  return !barShown(shot);
                              },
                              kPatienceMs)
                          .isNull();
    if (!hid) last.save(QString::fromStdString(SnapshotPath("console-xvfb-monitor-unhidden")));
    ASSERT_TRUE(hid) << "the tool bar never hid";
    // The pointer on Stop's place brings the bar back; one click stops.
    ASSERT_TRUE(driver().moveTo(kStopItem));
    ASSERT_FALSE(driver().waitUntil(barShown, kPatienceMs).isNull())
        << "the hovered tool bar stayed hidden";
    const size_t stopped = demo->output.count("function stopped");
    ASSERT_TRUE(driver().click(kStopItem));
    EXPECT_TRUE(demo->output.waitFor("function stopped", stopped + 1, kPatienceMs))
        << "the first click on Stop did not stop\n"
        << demo->output.log();
    demo->stop();
}

}  // namespace
