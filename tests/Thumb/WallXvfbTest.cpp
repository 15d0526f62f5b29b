// The student wall of a hundred students in a real window under a private X server, resized as
// a desktop without a window manager resizes it. This binary hosts the wall: the test starts
// Xvfb and runs the binary again as a child that shows the list area beside the menu column's
// place, as the console does; at each size the window takes, the child reports every cell of
// the wall from its view tree, and the test checks that each lies where the columns of that
// width put it. Every wait is bounded.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Library/LibGroupSession/MemberRecord.h"
#include "Platform/UIKit/Core/WindowSize.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbListCtrlView.h"
#include "View/Thumb/ThumbListView/MonitorView.h"
#include "View/Thumb/ThumbListViewCell/MonitorThumbView.h"
#include "tests/Whiteboard/ChildPoll.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/XvfbChildWindow.h"

namespace {

using test_support::ChildReporter;
using test_support::GrabPath;
using test_support::ReportNumbers;
using uitest::WindowDriver;

constexpr const char* kChildVariable = "CLASSROOM_WALL_XVFB_FD";
constexpr int kPatienceMs = 60000;  // a sanitized child on a loaded runner
constexpr int kStudents = 100;
// The console's list area: right of the menu column, below the header.
constexpr CGFloat kListLeft = 216, kListTop = 70;
const QSize kDisplay(1920, 1080);
// The tablet's window the wall is made in.
const QSize kFirst(1024, 768);

std::string Key(QSize s) {
    return "cells" + std::to_string(s.width()) + "x" + std::to_string(s.height());
}

fnd::Ref<MemberInfo> Student(int n) {
    tagMEMBERINFO record;
    record.ipAddress = 0x0000000A + (static_cast<uint32_t>(n) << 24);
    record.macAddress = {2, 0, 0, 0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    StoreMemberName(record.defaultName, "Student " + std::to_string(n));
    const auto bytes = WriteMemberInfo(record);
    fnd::Ref<MemberInfo> member(new MemberInfo());
    member->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    member->setBLoggedIn(true);
    return member;
}

// The console's root, as far as the wall goes: at each layout the list area takes the place
// right of the menu column and below the header, and lays its lists out at that size.
class ListAreaRoot : public UIViewController {
public:
    fnd::Ref<ThumbListCtrlView> listArea;
    void viewWillLayoutSubviews() override {
        UIViewController::viewWillLayoutSubviews();
        const CGSize size = view()->bounds().size;
        listArea->setFrame(
            CGRectMake(kListLeft, kListTop, size.width - kListLeft, size.height - kListTop));
        listArea->resizeViewFrame();
    }
};

class WallHost : public NSObject, public UIApplicationDelegate {
public:
    explicit WallHost(int fd) : m_reporter(fd) {}

    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary&) override {
        m_window = fnd::make<UIWindow>();
        m_window->initWithFrame(CGRectMake(0, 0, kFirst.width(), kFirst.height()));
        m_window->setBackgroundColor(UIColor::whiteColor());
        uik::setWindowMinimumSize(m_window.get(), {1024, 640});
        auto root = fnd::make<ListAreaRoot>();
        UIView* view = root->view();
        const CGSize size = view->bounds().size;
        for (int n = 1; n <= kStudents; ++n) m_members.push_back(Student(n));
        m_listArea = fnd::make<ThumbListCtrlView>();
        m_listArea->initWithFrameClassroom(
            CGRectMake(kListLeft, kListTop, size.width - kListLeft, size.height - kListTop),
            nullptr);
        root->listArea = m_listArea;
        view->addSubview(m_listArea.get());
        m_listArea->setMembers(m_members);
        m_listArea->setViewType(ThumbListCtrlView::kMonitor);
        uik::setRootViewController(m_window.get(), root.get());
        m_window->makeKeyAndVisible();
        app->addWindow(m_window.get());
        reportAtNextSize();
        return true;
    }

private:
    CGSize windowSize() const { return m_window->bounds().size; }
    // Once the window takes a size other than the last reported, its wall's cells.
    void reportAtNextSize() {
        wbtest::PollWhile(
            this, m_reporter,
            [this] {
                m_window->layoutIfNeeded();
                return m_listArea->monitorView() && windowSize() != m_reported;
            },
            [this] {
                m_reported = windowSize();
                reportCells();
                reportAtNextSize();
            });
    }
    // "cells<w>x<h> <grid width> <cell width> <cell height>", then per cell on screen the
    // student's number and its frame in the grid.
    void reportCells() {
        const UIExtScrollView* grid = m_listArea->monitorView()->scrollView();
        std::map<int, CGRect> cells;
        for (const auto& sub : grid->subviews()) {
            const auto* cell = dynamic_cast<const MonitorThumbView*>(sub.get());
            if (!cell || !cell->memberInfo()) continue;
            const auto at = std::find_if(m_members.begin(), m_members.end(), [&](const auto& m) {
                return m.get() == cell->memberInfo();
            });
            cells[int(at - m_members.begin())] = cell->frame();
        }
        const CGSize cellSize =
            MonitorThumbView::sizeWithThumnbSize(m_listArea->monitorView()->thumbSize());
        std::string line = Key(QSize(int(windowSize().width), int(windowSize().height))) + " " +
                           std::to_string(int(grid->bounds().size.width)) + " " +
                           std::to_string(int(cellSize.width)) + " " +
                           std::to_string(int(cellSize.height));
        for (const auto& [n, f] : cells)
            for (CGFloat v : {CGFloat(n), f.origin.x, f.origin.y, f.size.width, f.size.height})
                line += " " + std::to_string(int(v));
        m_reporter.line(line);
    }

    ChildReporter m_reporter;
    fnd::Ref<UIWindow> m_window;
    fnd::Ref<ThumbListCtrlView> m_listArea;
    ThumbListCtrlView::Members m_members;
    CGSize m_reported{};
};

// Runs only as the child of the test below.
TEST(WallXvfbChild, HostsTheWall) {
    const int reportFd = test_support::ChildReportFd(kChildVariable);
    if (reportFd < 0) GTEST_SKIP() << "runs only as the child of WallXvfb";
    EXPECT_EQ(test_support::RunChildApplication("wall-xvfb-child", reportFd,
                                                [](int fd) { return fnd::make<WallHost>(fd); }),
              0);
}

// The wall spans the list area of a window of `size`, and every cell the child reported lies
// where the columns of that width put the cell of its student: rows filled left to right,
// nothing beyond the right edge, none on another.
void ExpectEveryCellInPlace(QSize size, const std::vector<int>& report) {
    ASSERT_GE(report.size(), 3u);
    const int gridWidth = report[0], w = report[1], h = report[2];
    EXPECT_EQ(gridWidth, size.width() - int(kListLeft)) << "the wall did not follow the window";
    const int gap = int(MonitorView::kGridSpacing);
    const int columns = int(MonitorView::columnsForWidth(w, gridWidth));
    ASSERT_EQ((report.size() - 3) % 5, 0u);
    const size_t cells = (report.size() - 3) / 5;
    EXPECT_GT(cells, size_t(columns)) << "the wall shows less than two rows";
    for (size_t i = 0; i < cells; ++i) {
        const int* c = &report[3 + 5 * i];
        const int n = c[0];
        SCOPED_TRACE("student " + std::to_string(n + 1));
        EXPECT_EQ(c[1], gap + (n % columns) * (w + gap));
        EXPECT_EQ(c[2], gap + (n / columns) * (h + gap));
        EXPECT_EQ(c[3], w);
        EXPECT_EQ(c[4], h);
        EXPECT_LE(c[1] + c[3], gridWidth) << "the cell lies beyond the right edge";
    }
}

TEST(WallXvfb, EveryCellTakesItsPlaceAfterTheWindowIsResized) {
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "child run";
    test_support::XvfbChildWindow window(kDisplay.width(), kDisplay.height());
    if (!window.available()) GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(window.start(kChildVariable, "WallXvfbChild.*"), "");
    uitest::WindowDriver& driver = window.driver();
    test_support::ChildOutput& reports = window.reports();

    // The wall is made at the tablet's size; the window is made large, then as small as the
    // console takes, then a laptop's.
    for (const QSize size : {kFirst, QSize(1920, 1017), QSize(1024, 640), QSize(1366, 705)}) {
        SCOPED_TRACE(Key(size));
        if (size != kFirst) ASSERT_TRUE(driver.resizeTopWindow(size));
        ASSERT_TRUE(reports.waitFor(Key(size), 1, kPatienceMs)) << reports.log();
        const std::vector<int> report = ReportNumbers(reports.log(), Key(size));
        ExpectEveryCellInPlace(size, report);
        if (HasFatalFailure()) return;
        // The window shows it: the first row's last cell is drawn where the report puts it.
        const int w = report[1], gap = int(MonitorView::kGridSpacing);
        const int columns = int(MonitorView::columnsForWidth(w, report[0]));
        const QPoint lastOfRow(int(kListLeft) + gap + (columns - 1) * (w + gap) + w / 2,
                               int(kListTop) + gap + 4);
        const QImage shown = driver.waitUntil(
            [&](const QImage& shot) { return shot.pixel(lastOfRow) != qRgb(255, 255, 255); },
            kPatienceMs);
        ASSERT_FALSE(shown.isNull()) << "the window never drew the row's last cell";
        driver.waitForStill(kPatienceMs, QRect(QPoint(0, 0), size))
            .copy(QRect(QPoint(0, 0), size))
            .save(QString::fromStdString(GrabPath("wall-xvfb-" + Key(size))));
    }
}

}  // namespace
