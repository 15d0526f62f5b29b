// The real console's popups at every window size under Xvfb: after a desktop asked for less
// than the window's minimum, the console lays out whole at 1024 × 640, 1366 × 705 and
// 1920 × 1017; the demonstration chooser, the about box and the manual each lie inside the
// window with their buttons, which answer there; a class notice arriving over the cloud box's
// login leaves its Back clear. Each state is grabbed for review.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

// Across the menu column, right of where its notices show.
constexpr int kColumnFoot = 210;
// The top of a window in which a notice over a presented screen is looked for.
constexpr int kNoticeBand = 120;

// A display larger than the largest window.
class ConsoleXvfbPopups : public ConsoleXvfbMenu {
protected:
    ConsoleXvfbPopups() : ConsoleXvfbMenu(QSize(1920, 1080)) {}

    // The white box of a popup over the dimmed window: down the window's middle, then across;
    // empty while the menu column's foot is not dimmed.
    static QRect PopupIn(const QImage& shot, QRect window) {
        if (qRed(shot.pixel(kColumnFoot, window.bottom() - 3)) > 200) return {};
        const QRect column = WindowDriver::boundsOfColour(
            shot, kWhite, QRect(window.center().x() - 1, window.top(), 2, window.height()));
        if (column.height() < 100) return {};
        const QRect row = WindowDriver::boundsOfColour(
            shot, kWhite, QRect(window.left(), column.center().y(), window.width(), 1));
        return QRect(row.left(), column.top(), row.width(), column.height());
    }
    // Grabs until a popup taller than a bar shows; its box, or empty.
    QRect waitForPopup(QRect window) {
        QRect box;
        driver().waitUntil(
            [&](const QImage& shot) {
                box = PopupIn(shot, window);
                return !box.isEmpty();
            },
            kPatienceMs);
        return box;
    }
    // A class notice over the top of `window`: a black box, at least half of it black, larger
    // than a line of text; empty when the grab holds none.
    static QRect NoticeIn(const QImage& shot, QRect window) {
        const QRect top(window.left(), window.top(), window.width(), kNoticeBand);
        const QRect box = WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), top, 4);
        if (box.width() <= 100 || box.height() <= 30) return {};
        const QImage inside = shot.copy(box);
        QImage black(inside.size(), inside.format());
        black.fill(Qt::black);
        const size_t differing = WindowDriver::differingPixels(inside, black, {}, 4);
        return differing * 2 < size_t(box.width()) * size_t(box.height()) ? box : QRect();
    }
    void keep(const QImage& shot, const std::string& name) {
        ASSERT_FALSE(shot.isNull()) << name;
        EXPECT_TRUE(shot.save(QString::fromStdString(SnapshotPath(name))));
    }
    // The popup lies inside the window with room round it, its title's blue rule too.
    static void expectInside(const QImage& shot, QRect box, QRect window) {
        EXPECT_TRUE(window.adjusted(5, 5, -5, -5).contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        const QRect rule = WindowDriver::boundsOfColour(shot, qRgb(0, 163, 232), box, 8);
        EXPECT_FALSE(rule.isEmpty()) << "no title inside the popup";
    }
    // Presses the button of the bar at the popup's foot at `fraction` of its width; the popup
    // goes.
    void pressBar(QRect box, double fraction, QRect window) {
        ASSERT_TRUE(driver().click(
            {box.left() + static_cast<int>(box.width() * fraction), box.bottom() - 20}));
        ASSERT_FALSE(
            driver()
                .waitUntil([&](const QImage& shot) { return PopupIn(shot, window).isEmpty(); },
                           kPatienceMs)
                .isNull())
            << "the popup's button did not close it";
    }
};

TEST_F(ConsoleXvfbPopups, EveryPopupFitsTheWindowAndANoticeLeavesTheCloudsBackClear) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);
    const QImage checkbox = BundleImage("btn_multiselect_checkbox_on.png");
    // Less than the minimum, as a desktop without a window manager allows: the window keeps
    // 1024 × 640, and every later size lays out whole.
    ASSERT_TRUE(driver().resizeTopWindow({800, 600}));
    for (const QSize size : {QSize(1024, 640), QSize(1920, 1017), QSize(1366, 705)}) {
        const int w = size.width(), h = size.height();
        const QRect window(0, 0, w, h);
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(name);
        if (w != 1024) ASSERT_TRUE(driver().resizeTopWindow(size));
        // The header spans the window, its last button the settings at its right end; the
        // menu column reaches the window's foot.
        const QImage laidOut = driver().waitUntil(
            [&](const QImage& shot) {
                const QRgb menu = shot.pixel(kColumnFoot, h - 4);
                return qRed(menu) == 241 && qBlue(menu) == 246 &&
                       shot.pixel(w - 20, 68) == qRgb(65, 122, 175) &&
                       (w + 20 >= shot.width() || shot.pixel(w + 20, 68) != qRgb(65, 122, 175)) &&
                       // The settings' white gear at the header's right end.
                       !WindowDriver::boundsOfColour(shot, kWhite, QRect(w - 80, 25, 40, 40), 30)
                            .isEmpty();
            },
            kPatienceMs);
        if (laidOut.isNull()) keep(driver().grab(), "console-xvfb-popups-not-laid-out-" + name);
        ASSERT_FALSE(laidOut.isNull()) << "the console never laid out whole";
        keep(driver().waitForStill(kPatienceMs, kMenuColumn), "console-xvfb-popups-" + name);

        // The demonstration's chooser: its title and its Cancel / Deselect all / OK inside.
        const auto demoEntry = entry(kDemo);
        ASSERT_TRUE(demoEntry);
        if (w == 1024) ASSERT_TRUE(driver().click(kFirstStudent));  // stays chosen after
        ASSERT_TRUE(driver().click(*demoEntry));
        ASSERT_TRUE(waitForItem(checkbox, window)) << "the chooser never showed its students";
        QRect box = waitForPopup(window);
        ASSERT_FALSE(box.isEmpty()) << "no chooser";
        QImage shot = driver().waitForStill(kPatienceMs, box);
        keep(shot, "console-xvfb-popups-demo-chooser-" + name);
        expectInside(shot, box, window);
        ASSERT_NO_FATAL_FAILURE(pressBar(box, 1.0 / 6, window));  // Cancel

        // The about box and the manual from the settings menu, each closed by its Close.
        for (const char* item : {"menu_about.png", "menu_help.png"}) {
            SCOPED_TRACE(item);
            ASSERT_TRUE(driver().click({w - 60, 45}));
            const auto at = waitForItem(BundleImage(item), window);
            ASSERT_TRUE(at) << "the settings menu never opened";
            ASSERT_TRUE(driver().click(*at));
            box = waitForPopup(window);
            ASSERT_FALSE(box.isEmpty()) << "no popup";
            shot = driver().waitForStill(kPatienceMs, box);
            keep(shot, std::string("console-xvfb-popups-") +
                           (item[5] == 'a' ? "about-" : "manual-") + name);
            expectInside(shot, box, window);
            ASSERT_NO_FATAL_FAILURE(pressBar(box, 0.5, window));
        }

        // Last, at a laptop's size: the cloud box's login (its box picker overflows its stack
        // at 1920 wide; its own fix is elsewhere).
        if (w != 1366) continue;
        // The cloud box's login with its Back at the top left; a class notice arriving (a
        // hand or a message: the demo's students send one every 10 to 30 s) shows in the middle of
        // its top, covering no Back.
        ASSERT_TRUE(driver().click({w - 60 - 5 * 45, 45}));
        const QImage backIcon = BundleImage("Cirrane.bundle/return.png");
        const auto back = waitForItem(backIcon, QRect(0, 0, 300, 120));
        if (!back) keep(driver().grab(), "console-xvfb-popups-no-cloud-" + name);
        ASSERT_TRUE(back) << "no cloud screen with its Back\n" << demo->output.log();
        QRect toast;
        const QImage noticed = driver().waitUntil(
            [&](const QImage& grab) {
                toast = NoticeIn(grab, window);
                return !toast.isEmpty();
            },
            3 * kPatienceMs);
        if (noticed.isNull()) keep(driver().grab(), "console-xvfb-popups-no-notice-" + name);
        ASSERT_FALSE(noticed.isNull()) << "no notice over the cloud screen";
        // Once it has come to rest; a notice gone by then leaves the place it was seen at.
        const QImage rest = driver().waitForStill(kPatienceMs, window);
        ASSERT_FALSE(rest.isNull()) << "the screen never came to rest";
        if (const QRect still = NoticeIn(rest, window); !still.isEmpty()) toast = still;
        keep(rest, "console-xvfb-popups-cloud-notice-" + name);
        ASSERT_FALSE(toast.isEmpty());
        // The ends of the top, with the Back and the account, stay clear.
        EXPECT_FALSE(toast.intersects(QRect(0, 0, w * 3 / 10, 64))) << "over the Back";
        EXPECT_FALSE(toast.intersects(QRect(w * 7 / 10, 0, w * 3 / 10, 64))) << "over the account";
        EXPECT_LE(toast.bottom(), 64) << "over the screen below its top bar";
        EXPECT_TRUE(WindowDriver::locate(backIcon, noticed, QRect(0, 0, 300, 120)))
            << "the Back is covered";
    }
    demo->stop();
}

}  // namespace
