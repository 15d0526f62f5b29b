// The window driver's wait for a settled program, against a UIKit application of this binary
// (run again as its child) under Xvfb: a tap whose answer takes the program longer than any
// pause a picture-watching wait could allow still shows its answer on the grab the wait
// returns, since the program says when it has settled.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIControl.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/XvfbChildWindow.h"

namespace {

constexpr const char* kChildVariable = "CLASSROOM_SETTLE_CHILD_FD";
constexpr int kPatienceMs = 30000;  // a sanitized child on a loaded runner
const QRect kPad(100, 100, 400, 200);
// A step that keeps the program busy well beyond a quarter second, as a starved runner does.
constexpr auto kSlowStep = std::chrono::milliseconds(600);

bool Grey(QRgb p) { return qRed(p) == qGreen(p) && qRed(p) > 100 && qRed(p) < 160; }
bool Green(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }

class SlowPad : public NSObject, public UIApplicationDelegate {
public:
    explicit SlowPad(int) {}
    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary&) override {
        m_window = fnd::make<UIWindow>();
        m_window->initWithFrame(UIScreen::mainScreen()->bounds());
        m_window->setBackgroundColor(UIColor::whiteColor());
        auto root = fnd::make<UIViewController>();
        auto pad = fnd::make<UIControl>();
        pad->initWithFrame(CGRectMake(kPad.x(), kPad.y(), kPad.width(), kPad.height()));
        pad->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.5, 1));
        pad->addActionForControlEvents(
            [](UIControl* tapped) {
                fnd::Ref<UIControl> keep(tapped);
                DispatchQueue::main().async([keep] {
                    std::this_thread::sleep_for(kSlowStep);
                    keep->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 1, 0, 1));
                });
            },
            UIControlEventTouchUpInside);
        root->view()->addSubview(pad.get());
        uik::setRootViewController(m_window.get(), root.get());
        m_window->makeKeyAndVisible();
        app->addWindow(m_window.get());
        return true;
    }

private:
    fnd::Ref<UIWindow> m_window;
};

// Runs only as the child of the test below.
TEST(WindowDriverXvfbChild, ShowsASlowPad) {
    const int reportFd = test_support::ChildReportFd(kChildVariable);
    if (reportFd < 0) GTEST_SKIP() << "runs only as the child of WindowDriverXvfb";
    EXPECT_EQ(test_support::RunChildApplication("settle-xvfb-child", reportFd,
                                                [](int fd) { return fnd::make<SlowPad>(fd); }),
              0);
}

TEST(WindowDriverXvfb, AStillGrabShowsAnAnswerThatTookTheProgramLong) {
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "child run";
    test_support::XvfbChildWindow window(1024, 768);
    if (!window.available()) GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(window.start(kChildVariable, "WindowDriverXvfbChild.*"), "");
    uitest::WindowDriver& driver = window.driver();
    const size_t padPixels = static_cast<size_t>(kPad.width()) * kPad.height();

    const QImage shown = driver.waitUntil(
        [&](const QImage& s) { return test_support::CountWhere(s, kPad, Grey) == padPixels; },
        kPatienceMs);
    ASSERT_FALSE(shown.isNull()) << "the pad never showed";
    ASSERT_TRUE(driver.click(kPad.center()));
    const QImage answered = driver.waitForStill(kPatienceMs);
    ASSERT_FALSE(answered.isNull()) << "the program never said it settled";
    EXPECT_EQ(test_support::CountWhere(answered, kPad, Green), padPixels);
}

}  // namespace
