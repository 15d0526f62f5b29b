// The drawing toolbar and the text panel in a real window under a private X server. This binary
// hosts them: the test starts Xvfb and runs the binary again as a child that goes through
// UIApplicationMain on the xcb platform with a canvas above a toolbar. The parent presses the
// toolbar's draw button, drags a text box on the canvas, types into the panel, ticks bold and
// presses OK through XTest, as a teacher would, and grabs each state; the child reports where
// things are and the text the canvas's shape took. Every wait is bounded.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibShGraphics/ShText.h"
#include "Platform/UIKit/App/UIApplicationMain.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/PopMenuView.h"
#include "View/Whiteboard/SbCanvas.h"
#include "View/Whiteboard/TextFontSetView.h"
#include "View/Whiteboard/WbDrawToolBar.h"
#include "tests/Whiteboard/ChildPoll.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/XvfbChildWindow.h"

namespace {

using test_support::ChildReporter;
using test_support::CountWhere;
using test_support::GrabPath;
using test_support::ReportNumbers;
using uitest::WindowDriver;

constexpr const char* kChildVariable = "CLASSROOM_WHITEBOARD_XVFB_FD";
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPatienceMs = 30000;  // a sanitized child on a loaded runner
constexpr int kTextTool = 3;

std::string Centre(const UIView* v) {
    const CGRect r = v->convertRectToView(v->bounds(), nullptr);
    return std::to_string(int(CGRectGetMidX(r))) + " " + std::to_string(int(CGRectGetMidY(r)));
}

class WhiteboardHost : public NSObject,
                       public UIApplicationDelegate,
                       public wbDrawToolBarDelegate,
                       public CanvasDelegate {
public:
    explicit WhiteboardHost(int fd) : m_reporter(fd) {}

    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary&) override {
        m_window = fnd::make<UIWindow>();
        m_window->initWithFrame(UIScreen::mainScreen()->bounds());
        m_window->setBackgroundColor(UIColor::whiteColor());
        auto root = fnd::make<UIViewController>();
        UIView* view = root->view();
        TopView::setSuperView(view);
        popMenuView::setSuperView(view);

        m_toolbar = fnd::make<wbDrawToolBar>();
        m_toolbar->initWithFrameToolbarType(CGRectZero, wbDrawToolBar::kSharedBoard);
        m_toolbar->setToolBarDelegate(this);
        const CGFloat barHeight = m_toolbar->getToolBarHeight();
        const CGSize size = view->bounds().size;
        // The frames keep the toolbar in a strip that scrolls sideways.
        auto strip = fnd::make<UIScrollView>();
        strip->initWithFrame(CGRectMake(0, size.height - barHeight, size.width, barHeight));
        strip->setContentSize(CGSizeMake(m_toolbar->getToolBarWidth(), barHeight));
        strip->setBackgroundColor(m_toolbar->backgroundColor());
        m_toolbar->setFrame(CGRectMake(0, 0, m_toolbar->getToolBarWidth(), barHeight));
        strip->addSubview(m_toolbar.get());

        m_canvas = fnd::make<SbCanvas>();
        m_canvas->initWithFrame(CGRectMake(0, 0, size.width, size.height - barHeight));
        m_canvas->setCanvasDelegate(fnd::WeakProtocol<CanvasDelegate>(this));
        view->addSubview(m_canvas.get());
        view->addSubview(strip.get());
        uik::setRootViewController(m_window.get(), root.get());
        m_window->makeKeyAndVisible();
        app->addWindow(m_window.get());
        poll([this] { return laidOut(); }, [this] { reportShown(); });
        return true;
    }

    void toolbarButtonSelected(UIButton* button) override {
        const int tag = int(button->tag());
        m_toolbar->setCorrespondingItemChecked(tag);
        if (tag == wbDrawToolBar::kDraw) m_canvas->setDrawType(kTextTool);
        m_reporter.line("toolbar " + std::to_string(tag));
    }

    void SendDataSize(const uint8_t*, size_t) override {}
    void SendCommandSize(const uint8_t*, size_t) override {}

private:
    // Runs `then` once `ready` holds.
    void poll(std::function<bool()> ready, std::function<void()> then) {
        wbtest::PollWhile(this, m_reporter, std::move(ready), std::move(then));
    }
    bool laidOut() {
        m_window->layoutIfNeeded();
        return m_canvas->bounds().size.width > 0 && m_toolbar->window() != nullptr;
    }
    UIButton* toolbarButton(int tag) const {
        for (const auto& s : m_toolbar->states()) {
            if (s->buttonTag == tag) return dynamic_cast<UIButton*>(s->toolBarButton.get());
        }
        return nullptr;
    }
    void reportShown() {
        m_reporter.line("shown " + Centre(toolbarButton(wbDrawToolBar::kDraw)));
        TextFontSetView* panel = m_canvas->fontSetView();
        poll([panel] { return panel->isShown() && panel->popView()->window(); },
             [this, panel] { reportPanel(panel); });
    }
    void reportPanel(TextFontSetView* panel) {
        m_window->layoutIfNeeded();
        m_reporter.line("panel " + Centre(panel->textView()) + " " +
                        Centre(panel->controlWithTag(TextFontSetView::kBoldBox)) + " " +
                        Centre(panel->popView()->items()[1].get()));
        poll(
            [this, panel] {
                const auto* text = dynamic_cast<const ShText*>(m_canvas->currentShape());
                return !panel->isShown() && text && !text->getText().empty();
            },
            [this] {
                const auto* text = dynamic_cast<const ShText*>(m_canvas->currentShape());
                m_reporter.line("text " + text->getText());
            });
    }

    ChildReporter m_reporter;
    fnd::Ref<UIWindow> m_window;
    fnd::Ref<wbDrawToolBar> m_toolbar;
    fnd::Ref<SbCanvas> m_canvas;
};

bool Orange(QRgb p) { return qRed(p) > 200 && qGreen(p) > 110 && qGreen(p) < 200 && qBlue(p) < 80; }
bool Red(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }

}  // namespace

// Runs only as the child of the test below.
TEST(WhiteboardToolsXvfbChild, HostsTheToolbarAndCanvas) {
    const int reportFd = test_support::ChildReportFd(kChildVariable);
    if (reportFd < 0) GTEST_SKIP() << "runs only as the child of WhiteboardToolsXvfb";
    EXPECT_EQ(
        test_support::RunChildApplication("whiteboard-xvfb-child", reportFd,
                                          [](int fd) { return fnd::make<WhiteboardHost>(fd); }),
        0);
}

TEST(WhiteboardToolsXvfb, ATeacherWritesATextThroughThePanel) {
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "child run";
    test_support::XvfbChildWindow window(kWidth, kHeight);
    if (!window.available()) GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(window.start(kChildVariable, "WhiteboardToolsXvfbChild.*"), "");
    uitest::WindowDriver& driver = window.driver();
    test_support::ChildOutput& reports = window.reports();

    ASSERT_TRUE(reports.waitFor("shown ", 1, kPatienceMs)) << "nothing showed:\n" << reports.log();
    const std::vector<int> shown = ReportNumbers(reports.log(), "shown");
    ASSERT_EQ(shown.size(), 2u) << reports.log();
    const QPoint draw(shown[0], shown[1]);
    QImage shot = driver.waitForStill(kPatienceMs);
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString(GrabPath("whiteboard-xvfb-shown")));

    // The pressed tool is drawn selected.
    const QRect drawButton(draw.x() - 30, draw.y() - 30, 60, 60);
    ASSERT_TRUE(driver.click(draw));
    ASSERT_TRUE(reports.waitFor("toolbar 3", 1, kPatienceMs)) << reports.log();
    shot = driver.waitForChange(shot, drawButton, kPatienceMs);
    ASSERT_FALSE(shot.isNull()) << "the draw button never showed selected";
    shot = driver.waitForStill(kPatienceMs);
    shot.save(QString::fromStdString(GrabPath("whiteboard-xvfb-toolbar")));

    // A text box dragged on the page (centred in the canvas) opens the panel with its orange entry
    // box.
    ASSERT_TRUE(driver.drag({300, 200}, {520, 330}));
    ASSERT_TRUE(reports.waitFor("panel ", 1, kPatienceMs)) << "no panel:\n" << reports.log();
    const std::vector<int> panel = ReportNumbers(reports.log(), "panel");
    ASSERT_EQ(panel.size(), 6u) << reports.log();
    const QPoint box(panel[0], panel[1]), bold(panel[2], panel[3]), ok(panel[4], panel[5]);
    const QRect boxArea(box.x() - 360, box.y() - 30, 720, 60);
    shot = driver.waitUntil([&](const QImage& s) { return CountWhere(s, boxArea, Orange) > 500; },
                            kPatienceMs);
    ASSERT_FALSE(shot.isNull()) << "no orange entry box";

    ASSERT_TRUE(driver.click(box));
    ASSERT_TRUE(driver.typeText("Hello"));
    ASSERT_TRUE(driver.click(bold));
    shot = driver.waitUntil(
        [&](const QImage& s) {
            return WindowDriver::boundsOfColour(s, qRgb(255, 0, 0), boxArea, 60).width() > 30;
        },
        kPatienceMs);
    if (shot.isNull())
        driver.grab().save(QString::fromStdString(GrabPath("whiteboard-xvfb-typed")));
    ASSERT_FALSE(shot.isNull()) << "the typed text never showed in the canvas's red:\n"
                                << reports.log();
    shot = driver.waitForStill(kPatienceMs);
    shot.save(QString::fromStdString(GrabPath("whiteboard-xvfb-text-panel")));

    ASSERT_TRUE(driver.click(ok));
    ASSERT_TRUE(reports.waitFor("text Hello", 1, kPatienceMs)) << reports.log();
    // The panel goes and the text stands on the canvas inside the dragged box.
    const QRect dragged(300, 200, 220, 130);
    shot = driver.waitUntil(
        [&](const QImage& s) {
            return CountWhere(s, boxArea, Orange) < 100 && CountWhere(s, dragged, Red) > 50;
        },
        kPatienceMs);
    if (shot.isNull()) driver.grab().save(QString::fromStdString(GrabPath("whiteboard-xvfb-ok")));
    ASSERT_FALSE(shot.isNull()) << "the panel stayed up or the text never reached the canvas";
    driver.waitForStill(kPatienceMs)
        .save(QString::fromStdString(GrabPath("whiteboard-xvfb-text-placed")));
}
