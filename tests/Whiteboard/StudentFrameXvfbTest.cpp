// The student frame in a real window under a private X server. The console has no way to it, so
// this binary hosts it: the test starts Xvfb and runs the binary again as a child that goes
// through UIApplicationMain on the xcb platform, shows the frame through the student facade and
// hands it, as the student's core would, the teacher's red stroke and the notice that makes the
// student an operator. The parent grabs the screen with the X11 grabber, presses the shape tool
// through XTest and grabs its popup. Every wait is bounded.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "Library/LibWhiteboard/WBClientMainWork.h"
#include "Library/LibWhiteboard/WhiteboardClientRecords.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/App/UIApplicationMain.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/PopMenuView.h"
#include "View/Whiteboard/WBFrameClient.h"
#include "tests/LibShGraphics/WhiteboardSession.h"
#include "tests/Whiteboard/ChildPoll.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/XvfbChildWindow.h"

// Named: the binary's other real-window suite has file-local names of its own.
namespace student_frame_xvfb {

using test_support::ChildReporter;
using test_support::CountWhere;
using test_support::GrabPath;
using test_support::ReportNumbers;
using uitest::WindowDriver;

constexpr const char* kChildVariable = "CLASSROOM_STUDENT_FRAME_XVFB_FD";
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPatienceMs = 30000;  // a sanitized child on a loaded runner
constexpr int kStrokeWidth = 6;

class StudentFrameHost : public NSObject, public UIApplicationDelegate {
public:
    explicit StudentFrameHost(int fd) : m_reporter(fd) {}

    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary&) override {
        m_window = fnd::make<UIWindow>();
        m_window->initWithFrame(UIScreen::mainScreen()->bounds());
        m_window->setBackgroundColor(UIColor::whiteColor());
        auto root = fnd::make<UIViewController>();
        UIView* view = root->view();
        TopView::setSuperView(view);
        popMenuView::setSuperView(view);
        WBFrameClient* facade = WBFrameClient::shareInstance();
        m_frame = facade->getWhiteboardViewWidthFrame(view->bounds());
        view->addSubview(m_frame);
        WBClientMainWork::SetFrameSink(facade);
        uik::setRootViewController(m_window.get(), root.get());
        m_window->makeKeyAndVisible();
        app->addWindow(m_window.get());
        poll([this] { return laidOut(); }, [this] { feed(); });
        return true;
    }

private:
    void poll(std::function<bool()> ready, std::function<void()> then) {
        wbtest::PollWhile(this, m_reporter, std::move(ready), std::move(then));
    }
    bool laidOut() {
        m_window->layoutIfNeeded();
        return m_frame->getCordrawCanvas()->bounds().size.width > 0 && m_frame->window();
    }
    // The teacher's zigzag on the co-draw canvas, then the grant.
    void feed() {
        wbsession::Drawer teacher(wbsession::kTeacher);
        for (const auto& p :
             teacher.Stroke({0, 0}, wbsession::kPencil, wbsession::kRedWord, kStrokeWidth,
                            {{100, 100}, {250, 300}, {400, 100}, {550, 300}}))
            WBClientMainWork::nativeNotifySync(wb::kClientCodrawPacket, static_cast<int>(p.size()),
                                               p.data());
        auto notice = fnd::make<WhiteboardClientNotice>();
        notice->initWithBufferSize(nullptr, 0);
        notice->setNNoticeType(WBStudentFrameView::kNoticeShare);
        notice->setNDrawer(1);
        fnd::Dictionary info;
        info[WBStudentFrameView::kNoticeKey] = fnd::Value(fnd::Ref<NSObject>(notice));
        NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
            WBStudentFrameView::kNoticeName, nullptr, info);
        m_frame->setNeedsDisplay();
        poll([this] { return m_frame->isToolbarVisible(); }, [this] { reportShown(); });
    }
    void reportShown() {
        m_window->layoutIfNeeded();
        UIButton* shape = nullptr;
        for (const auto& s : m_frame->toolBar()->states())
            if (s->buttonTag == wbDrawToolBar::kShape)
                shape = dynamic_cast<UIButton*>(s->toolBarButton.get());
        const CGRect r = shape->convertRectToView(shape->bounds(), nullptr);
        m_reporter.line("shown " + std::to_string(int(CGRectGetMidX(r))) + " " +
                        std::to_string(int(CGRectGetMidY(r))));
        poll([this] { return m_frame->shapeList()->window() != nullptr; },
             [this] { m_reporter.line("shapes open"); });
    }

    ChildReporter m_reporter;
    fnd::Ref<UIWindow> m_window;
    WBStudentFrameView* m_frame = nullptr;  // the facade keeps it
};

bool Red(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }

// Runs only as the child of the test below.
TEST(StudentFrameXvfbChild, HostsTheStudentFrame) {
    const int reportFd = test_support::ChildReportFd(kChildVariable);
    if (reportFd < 0) GTEST_SKIP() << "runs only as the child of StudentFrameXvfb";
    EXPECT_EQ(
        test_support::RunChildApplication("student-frame-xvfb-child", reportFd,
                                          [](int fd) { return fnd::make<StudentFrameHost>(fd); }),
        0);
}

TEST(StudentFrameXvfb, TheOperatorSeesTheTeachersBoardAndOpensATool) {
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "child run";
    test_support::XvfbChildWindow window(kWidth, kHeight);
    if (!window.available()) GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(window.start(kChildVariable, "StudentFrameXvfbChild.*"), "");
    uitest::WindowDriver& driver = window.driver();
    test_support::ChildOutput& reports = window.reports();

    ASSERT_TRUE(reports.waitFor("shown ", 1, kPatienceMs)) << "nothing showed:\n" << reports.log();
    const std::vector<int> shown = ReportNumbers(reports.log(), "shown");
    ASSERT_EQ(shown.size(), 2u) << reports.log();
    const QRect screen(0, 0, kWidth, kHeight);
    QImage shot = driver.waitUntil(
        [&](const QImage& s) { return CountWhere(s, screen, Red) > 1000; }, kPatienceMs);
    if (shot.isNull()) driver.grab().save(QString::fromStdString(GrabPath("student-frame-xvfb")));
    ASSERT_FALSE(shot.isNull()) << "the teacher's red stroke never showed";
    shot = driver.waitForStill(kPatienceMs);
    shot.save(QString::fromStdString(GrabPath("student-frame-xvfb-operator")));

    // The shape tool's popup opens beside the toolbar.
    const QPoint shape(shown[0], shown[1]);
    ASSERT_TRUE(driver.click(shape));
    ASSERT_TRUE(reports.waitFor("shapes open", 1, kPatienceMs)) << reports.log();
    const QRect beside(shape.x() + 30, 40, 360, 320);
    shot = driver.waitForChange(shot, beside, kPatienceMs);
    ASSERT_FALSE(shot.isNull()) << "the shape popup never showed";
    driver.waitForStill(kPatienceMs)
        .save(QString::fromStdString(GrabPath("student-frame-xvfb-shapes")));
}

}  // namespace student_frame_xvfb
