// The real console under Xvfb at a small, a laptop's and a large window: the cloud box's login
// shows its carousel of the demo's boxes, a class notice arrives over its top bar, and one
// press in the bar just under its Back's arrow returns to the console, which does not say its
// session started again. Each state is grabbed for review.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

// Across the menu column, right of where its notices show.
constexpr int kMenuFootX = 210;
// From the middle of the Back's 30-point arrow to the row below it in the 44-point bar.
constexpr int kUnderTheArrow = 18;

class ConsoleXvfbCloudBack : public ConsoleXvfbMenu {
protected:
    ConsoleXvfbCloudBack() : ConsoleXvfbMenu(QSize(1920, 1080)) {}

    void keep(const QImage& shot, const std::string& name) {
        ASSERT_FALSE(shot.isNull()) << name;
        EXPECT_TRUE(shot.save(QString::fromStdString(SnapshotPath(name))));
    }
    // The console with its menu column down to the window's foot.
    static bool ConsoleShown(const QImage& shot, int h) {
        const QRgb menu = shot.pixel(kMenuFootX, h - 4);
        return qRed(menu) == 241 && qBlue(menu) == 246;
    }
};

TEST_F(ConsoleXvfbCloudBack, OnePressOnTheLoginsBackAfterANoticeReturnsAtEverySize) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);
    const QImage backIcon = BundleImage("Cirrane.bundle/return.png");
    const QImage box = BundleImage("Cirrane.bundle/cloudDevice_logo.png");
    for (const QSize size : {QSize(1024, 640), QSize(1366, 705), QSize(1920, 1017)}) {
        const int w = size.width(), h = size.height();
        const QRect window(0, 0, w, h);
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(name);
        ASSERT_TRUE(driver().resizeTopWindow(size));
        const QImage laidOut = driver().waitUntil(
            [&](const QImage& shot) {
                return ConsoleShown(shot, h) && shot.pixel(w - 20, 68) == qRgb(65, 122, 175);
            },
            kPatienceMs);
        ASSERT_FALSE(laidOut.isNull()) << "the console never laid out whole";
        driver().waitForStill(kPatienceMs, kMenuColumn);

        // The login, once it has slid in, with its Back and the carousel of the demo's boxes.
        ASSERT_TRUE(driver().click({w - 60 - 5 * 45, 45}));
        ASSERT_TRUE(waitForItem(backIcon, QRect(0, 0, 300, 120)))
            << "no cloud screen with its Back\n"
            << demo->output.log();
        ASSERT_TRUE(waitForItem(box, window)) << "no box in the carousel\n" << demo->output.log();
        const QImage login = driver().waitForStill(kPatienceMs);
        keep(login, "console-xvfb-cloud-back-login-" + name);
        const auto back = WindowDriver::locate(backIcon, login, QRect(0, 0, 300, 120));
        ASSERT_TRUE(back);

        // A notice (the demo's students raise a hand or write every 10 to 30 s), at rest.
        const QImage noticed = driver().waitUntil(
            [&](const QImage& grab) {
                const QRect toast = WindowDriver::boundsOfColour(grab, qRgb(0, 0, 0), window, 4);
                return toast.width() > 100 && toast.height() > 30;
            },
            3 * kPatienceMs);
        ASSERT_FALSE(noticed.isNull()) << "no notice over the cloud screen";
        keep(driver().waitForStill(kPatienceMs, window), "console-xvfb-cloud-back-notice-" + name);

        // One press is enough, just under the Back's arrow, still in the bar.
        ASSERT_TRUE(driver().click({back->x(), back->y() + kUnderTheArrow}));
        const QImage returned = driver().waitUntil(
            [&](const QImage& shot) { return ConsoleShown(shot, h); }, kPatienceMs);
        if (returned.isNull()) keep(driver().grab(), "console-xvfb-cloud-back-stuck-" + name);
        ASSERT_FALSE(returned.isNull()) << "the Back press was not taken\n" << demo->output.log();
    }
    // Three returns to the console, one start of its session, said once.
    EXPECT_EQ(demo->output.count("  session started on channel"), 1u) << demo->output.log();
    demo->stop();
}

}  // namespace
