// Monitoring's student screen in the console as the window is resized, judged on the drawn
// pixels: in the window the whole picture stays above the tool bar, in full screen it stays
// centred, and back at the first size it is drawn where it was at first.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "View/MainView/MainViewController.h"
#include "tests/Broadcast/ScreenViewFixture.h"

// Named: the program's files are compiled in batches.
namespace monitor_layout_test {

// The student's screen: one colour, with a band of another along its foot, so that a picture
// cut at its foot shows.
constexpr int kScreenWidth = 1600, kScreenHeight = 900, kFootBand = 90;
constexpr QRgb kBody = qRgb(250, 0, 250), kFoot = qRgb(0, 250, 0);
constexpr CGSize kSizes[] = {{1366, 705}, {1024, 640}, {1920, 1017}};

std::vector<uint8_t> StudentScreen() {
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t{kScreenWidth} * kScreenHeight * 4);
    for (int y = 0; y < kScreenHeight; ++y) {
        const QRgb c = y < kScreenHeight - kFootBand ? kBody : kFoot;
        for (int x = 0; x < kScreenWidth; ++x)
            pixels.insert(pixels.end(),
                          {static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                           static_cast<uint8_t>(qBlue(c)), 0xFF});
    }
    return pixels;
}

bool Near(QRgb a, QRgb b) {
    constexpr int kTolerance = 24;
    return std::abs(qRed(a) - qRed(b)) <= kTolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= kTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= kTolerance;
}

// Where the student's screen is drawn, in window points, and whether its foot band shows.
struct Drawn {
    QRect picture;
    QRect foot;
};

Drawn Find(const QImage& shot) {
    Drawn found;
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const bool foot = Near(row[x], kFoot);
            if (!foot && !Near(row[x], kBody)) continue;
            found.picture |= QRect(x, y, 1, 1);
            if (foot) found.foot |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

std::string Describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " +
           std::to_string(r.left()) + "," + std::to_string(r.top());
}

class MonitorLayoutTest : public uik::test::UITestCase {
protected:
    void TearDown() override {
        if (m_console) m_console->view()->removeFromSuperview();
        m_console = nullptr;
        m_host = nullptr;
        UITestCase::TearDown();
    }
    // The console at the window's size, monitoring a student whose whole screen came in.
    BroadcastView& monitor() {
        m_host = fnd::make<UIViewController>();
        uik::setRootViewController(window(), m_host.get());
        m_classroom = Classroom::create(fnd::AppPaths::documents());
        m_console = fnd::make<MainViewController>(m_classroom.get());
        m_host->view()->addSubview(m_console->view());
        m_console->view()->setFrame(m_host->view()->bounds());
        m_console->view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                               UIViewAutoresizingFlexibleHeight);
        runUntilIdle();
        NSNotificationCenter::defaultCenter().postNotificationNameObject("broadcastStart", nullptr);
        BroadcastView* screen = m_console->broadcastView();
        EXPECT_NE(screen, nullptr);
        screen->setMonitorView(true);
        screen_view_test::Announce(kScreenWidth, kScreenHeight);
        screen_view_test::SendH264(StudentScreen());
        screen_view_test::FrameComplete();
        runUntilIdle();
        return *screen;
    }
    Drawn drawn(const std::string& name) {
        return Find(QImage(QString::fromStdString(snapshot(name))));
    }
    // The whole picture, its shape kept, with its foot band at its foot.
    static void expectWhole(const Drawn& d) {
        ASSERT_FALSE(d.picture.isEmpty()) << "no student's screen drawn";
        ASSERT_FALSE(d.foot.isEmpty()) << "the foot of the student's screen is not drawn";
        EXPECT_EQ(d.foot.bottom(), d.picture.bottom());
        EXPECT_NEAR(double(d.picture.width()) / d.picture.height(),
                    double(kScreenWidth) / kScreenHeight, 0.01)
            << d.picture.width() << "x" << d.picture.height();
    }
    // Resizes the window to each size in turn and checks what is drawn there, by that size's name.
    template <typename Check>
    void atEverySize(const std::string& prefix, Check check) {
        for (const CGSize size : kSizes) {
            const std::string name =
                std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
            SCOPED_TRACE(name);
            resizeWindow(size);
            runUntilIdle();
            const Drawn d = drawn(prefix + name);
            ASSERT_NO_FATAL_FAILURE(expectWhole(d));
            check(d);
        }
    }
    static void expectCentredIn(const Drawn& d, CGRect area) {
        EXPECT_NEAR(d.picture.left() - area.origin.x, CGRectGetMaxX(area) - (d.picture.right() + 1),
                    2)
            << "from " << d.picture.left() << " to " << d.picture.right();
    }

    fnd::Ref<UIViewController> m_host;
    fnd::Ref<Classroom> m_classroom;
    fnd::Ref<MainViewController> m_console;
};

TEST_F(MonitorLayoutTest, InTheWindowTheStudentsScreenStaysWholeAboveTheToolbarAtEverySize) {
    resizeWindow({1920, 1017});
    BroadcastView& screen = monitor();
    const Drawn first = drawn("monitor-layout-first");
    ASSERT_NO_FATAL_FAILURE(expectWhole(first));
    atEverySize("monitor-layout-", [&](const Drawn& d) {
        EXPECT_LE(d.picture.bottom() + 1, frameInWindow(screen.monitorToolbar()).origin.y)
            << "under the tool bar";
        expectCentredIn(d, frameInWindow(&screen));
    });
    EXPECT_EQ(Describe(drawn("monitor-layout-again").picture), Describe(first.picture));
}

TEST_F(MonitorLayoutTest, InFullScreenTheStudentsScreenStaysCentredAtEverySize) {
    resizeWindow({1920, 1017});
    BroadcastView& screen = monitor();
    tap(screen.toolbarItem(BroadcastView::kFullScreenItem));
    advance(MainViewController::kFullScreenSeconds + BroadcastView::kHideSeconds + 0.1);
    ASSERT_TRUE(screen.isFullScreenMode());
    ASSERT_TRUE(screen.monitorToolbar()->isHidden()) << "the tool bar hides over the picture";
    const Drawn first = drawn("monitor-layout-full-first");
    ASSERT_NO_FATAL_FAILURE(expectWhole(first));
    expectCentredIn(first, window()->bounds());
    atEverySize("monitor-layout-full-",
                [&](const Drawn& d) { expectCentredIn(d, window()->bounds()); });
    EXPECT_EQ(Describe(drawn("monitor-layout-full-again").picture), Describe(first.picture));
}

}  // namespace monitor_layout_test
