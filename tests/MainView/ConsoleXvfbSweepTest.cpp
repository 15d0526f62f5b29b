// Every page and popup of the real console, at every window size, in one sweep under Xvfb on
// the demo class. The pages are a table: how each opens (from the page above it), what shows
// it, and how it is left. On each page, from the console's report of its shown views and from
// the grab: every enabled control lies wholly inside the window and the window's hit test
// reaches it; the page's way back shows and answers; Escape closes only the topmost page or
// menu; no notice covers the way back or any enabled control. The largest window is shrunk to
// the smallest and back while each page is open: the page stays, whole, its menu by its button,
// and a list scrolled to its end at the smallest size still shows rows at the largest. A page
// the table does not name is a page not yet proven. At the smallest window the class's notices
// are awaited over the manual and over the message panel while the teacher types.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/MainView/ConsoleSweep.h"

namespace {

using namespace console_xvfb;

// clang-format off
const SweepPage kPages[] = {
    {"wall", "", {"", "view_monitor_selected.png"}, {"MonitorView"},
     {"", "view_monitor_selected.png"}, Leave::Stays, false, nullptr},
    {"settings-menu", "wall", {"", "option_setting_"}, {"", "menu_options.png"},
     {"PopoverOverlay"}, Leave::Escape, true, nullptr},
    {"waiting-list", "settings-menu", {"", "menu_viewConnecting.png"}, {"WaitingConnectionView"},
     {"", "", "Deny"}, Leave::Escape, false, nullptr},
    {"options", "settings-menu", {"", "menu_options.png"}, {"OptionTableViewCell"},
     {"UIButton", "", "Back"}, Leave::Escape, false, nullptr},
    {"options-editor", "options", {"UILabel", "", "Show a custom message"}, {"UITextField"},
     {"UIButton", "", "Back"}, Leave::Escape, false, nullptr},
    {"about", "settings-menu", {"", "menu_about.png"}, {"AboutView"}, {"", "", "Close"},
     Leave::Escape, false, nullptr},
    {"manual", "settings-menu", {"", "menu_help.png"}, {"ManualView"}, {"", "", "Close"},
     Leave::Escape, false, nullptr},
    {"message-panel", "wall", {"", "option_message_normal.png"}, {"MessageView"},
     {"", "message_return.png"}, Leave::Escape, false, nullptr},
    {"demo-chooser", "wall", {"", "menu_demo_normal.png"}, {"DemoSelectMemberView"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr, {"MonitorThumbView"}},
    {"roll-call", "wall", {"", "menu_register_normal.png"}, {"RegisterView"},
     {"", "menu_register_selected.png"}, Leave::Press, false, nullptr},
    {"roll-call-settings", "roll-call", {"", "setting.png"}, {"RegisterSettingView"},
     {"", "", "Back"}, Leave::Escape, false, nullptr},
    {"roll-call-export", "roll-call", {"", "export.png"}, {"RegisterExportView"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"broadcast", "wall", {"", "menu_broadcast_normal.png"}, {"", "menu_broadcast_selected.png"},
     {"", "menu_broadcast_selected.png"}, Leave::Press, false, nullptr},
    {"monitoring", "wall", {"", "menu_monitor_normal.png"}, {"BroadcastView"},
     {"", "stopOrDelete.png"}, Leave::Press, false, nullptr},
    {"monitoring-interval", "monitoring", {"", "setting.png"}, {"SingleChoicePopupView"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"policy", "wall", {"", "view_policy_normal.png"}, {"PolicyView"},
     {"", "view_monitor_normal.png"}, Leave::Press, false, nullptr},
    {"policy-manager", "policy", {"PolicyThumbView"}, {"PolicyManageView"}, {"", "", "Cancel"},
     Leave::Escape, false, nullptr},
    {"policy-rules", "policy", {"", "setting.png"}, {"PolicyAdvancedView"},
     {"UIButton", "", "Back"}, Leave::Escape, false, nullptr},
    {"policy-apps", "policy", {"", "policy_runningApps.png"}, {"PolicyRunningAppsView"},
     {"UIButton", "", "Back"}, Leave::Escape, false, nullptr},
    {"file-send", "wall", {"", "menu_fileDistribution_normal.png"}, {"FileSendView"},
     {"", "menu_fileDistribution_selected.png"}, Leave::Press, false, nullptr},
    {"file-send-chooser", "file-send", {"", "button_addfile_normal.png"}, {"FileBrowserView"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"file-collect", "wall", {"", "menu_fileCollection_normal.png"}, {"FileCollectView"},
     {"", "menu_fileCollection_selected.png"}, Leave::Press, false, nullptr, {},
     {"", "view_monitor_normal.png"}},
    {"file-collect-requests", "file-collect", {"", "file_collect_request_list.png"},
     {"FileCollectRequestView"}, {"BaseButton", "message_return.png"}, Leave::Press, false,
     nullptr},
    // Opened again and answered, so that the students' files arrive.
    {"file-collect-answered", "file-collect", {"", "file_collect_request_list.png"},
     {"FileCollectRequestView"}, {"BaseButton", "file_collect_accept_all.png"}, Leave::Press,
     false, nullptr},
    {"file-collect-received", "file-collect", {"BaseLabel", "", "Finished:"},
     {"FileCollectRecvedView"}, {"UIButton", "", "Back"}, Leave::Escape, false, nullptr},
    {"file-open-with", "file-collect-received", {"FileSendViewCell"},
     {"UIButton", "", "Open with"}, {"PopoverOverlay"}, Leave::Escape, true, nullptr},
    {"whiteboard", "wall", {"", "menu_whiteboard_normal.png"}, {"wbDrawFrame"},
     {"", "menu_whiteboard_selected.png"}, Leave::Press, false, nullptr},
    {"whiteboard-save-as", "whiteboard", {"", "wb_save.png"}, {"RegisterExportView"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"save-as-new-folder", "whiteboard-save-as", {"", "newDirectory.png"}, {"NewDirectotyView"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"whiteboard-insert", "whiteboard", {"", "wb_btn_insert.png"}, {"popMenuView"},
     {"popMenuView"}, Leave::Escape, true, nullptr},
    // The text tool chosen, a tap on the board opens its editor.
    {"whiteboard-text", "whiteboard-insert", {"SbCanvas"}, {"TextFontDropButton"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr, {"WBIconTitleButton", "wb_text.png"}},
    {"whiteboard-width", "whiteboard", {"WBWidthButton"}, {"popMenuView"}, {"popMenuView"},
     Leave::Escape, true, nullptr},
    {"whiteboard-more", "whiteboard", {"", "wb_btn_more.png"}, {"popMenuView"}, {"popMenuView"},
     Leave::Escape, true, nullptr},
    {"whiteboard-share", "whiteboard", {"", "wb_share.png"}, {"popMenuView"}, {"popMenuView"},
     Leave::Escape, true, nullptr},
    {"codraw-picker", "whiteboard-share", {"", "wb_btn_codraw.png"}, {"CPopupView"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr},
    // Stopped, it leaves to the review and comment page, whose Back asks before the board.
    {"individual-drawing", "whiteboard-share", {"", "wb_draw_individually.png"},
     {"WBFrameFreeDrawView"}, {"", "function_stop.png"}, Leave::Press, false, nullptr, {}, {},
     nullptr, "individual-comment"},
    {"individual-review", "individual-drawing", {"stuCodrawThumbView"},
     {"", "function_demo.png"}, {"UIButton", "wb_btn_back.png"}, Leave::Escape, false, nullptr},
    {"individual-comment", "individual-drawing", {"", "function_stop.png"},
     {"WBFrameCommentView"}, {"UIButton", "wb_btn_back.png"}, Leave::Press, false, nullptr, {},
     {"", "", "OK"}},
    {"comment-review", "individual-comment", {"stuCodrawThumbView"}, {"", "wb_btn_comment.png"},
     {"UIButton", "wb_btn_back.png"}, Leave::Escape, false, nullptr},
    // Its Stop, like Escape, ends the comment and goes back to the students' boards.
    {"comment-board", "comment-review", {"UIButton", "wb_btn_comment.png"},
     {"WBIconTitleButton", "wb_btn_comment.png"}, {"WBIconTitleButton", "wb_btn_comment.png"},
     Leave::Escape, false, nullptr, {}, {}, nullptr, nullptr, false, "individual-comment"},
    // After the individual drawing, which keeps the board in the gallery: a picture to export.
    {"whiteboard-gallery", "whiteboard", {"", "wb_btn_gallery.png"}, {"WBHistoryView"},
     {"", "wb_btn_back.png"}, Leave::Escape, false, nullptr},
    {"gallery-export", "whiteboard-gallery", {"WBIconTitleButton", "wb_export.png"},
     {"RegisterExportView"}, {"", "", "Cancel"}, Leave::Escape, false, nullptr,
     {"UIButton", "btn_multiselect_checkbox_off"}},
};
// clang-format on

// The soft descriptor limit an ordinary user's session gives (1,024) for what starts while
// it lives; the test's own limit comes back after.
class DesktopDescriptorLimit {
public:
    DesktopDescriptorLimit() {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit desktop = m_saved;
        desktop.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, kDesktopSoftLimit);
        setrlimit(RLIMIT_NOFILE, &desktop);
    }
    ~DesktopDescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    DesktopDescriptorLimit(const DesktopDescriptorLimit&) = delete;
    DesktopDescriptorLimit& operator=(const DesktopDescriptorLimit&) = delete;

private:
    static constexpr rlim_t kDesktopSoftLimit = 1024;
    rlimit m_saved{};
};

// A class of a hundred: the wall holds more cells than a row, at every size and through a
// resize. The demo and its console start under an ordinary user's descriptor limit, as a
// teacher starts them (CI runs as root, whose limit is higher).
class ConsoleSweepCrowd : public ConsoleSweep {
protected:
    static constexpr size_t kCrowd = 100;
    // A wait goes on while the console answers (each report is a turn of its loop), and fails
    // once it has answered nothing settled for kSilentMs, or after kMostMs in all.
    static constexpr int kSilentMs = 90000;
    static constexpr int kMostMs = 300000;
    // Its hosts go with the demo's stop: a bound under load, never a measurement.
    static constexpr int kCrowdStopMs = 120000;
    ConsoleSweepCrowd() : ConsoleSweep(kPages) {}
    void TearDown() override {
        if (m_demo) m_demo->stop(kCrowdStopMs);
        ConsoleSweep::TearDown();
    }

    // The first settled report of a window of `size` for which `ready` holds; none when the wait
    // ran out, which fails saying what the console was doing.
    std::optional<ViewTree> crowdTreeWhen(QSize size,
                                          const std::function<bool(const ViewTree&)>& ready,
                                          const std::string& what) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto lastAnswer = start;
        std::optional<ViewTree> last;
        int answers = 0;
        int silent = 0;
        for (;;) {
            const auto now = Clock::now();
            const auto left = start + std::chrono::milliseconds(kMostMs) - now;
            if (left <= Clock::duration::zero() ||
                now - lastAnswer >= std::chrono::milliseconds(kSilentMs))
                break;
            auto shown = tree(int(std::min<int64_t>(
                kSettleMs, std::chrono::duration_cast<std::chrono::milliseconds>(left).count())));
            if (!shown) {
                ++silent;
                continue;
            }
            ++answers;
            lastAnswer = Clock::now();
            if (shown->window == size && ready(*shown)) return shown;
            last = std::move(shown);
            m_demo->output.readFor(20);
        }
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
        std::string doing = "the console never " + what + " at " + SizeName(size) + ": " +
                            std::to_string(answers) + " settled reports in " +
                            std::to_string(seconds) + " s, " + std::to_string(silent) +
                            " asks without one";
        if (last) {
            const auto cells =
                std::count_if(last->views.begin(), last->views.end(),
                              [](const ShownView& v) { return v.type == "MonitorThumbView"; });
            doing += "; the last at " + SizeName(last->window) + " with " +
                     std::to_string(last->views.size()) + " views, " + std::to_string(cells) +
                     " cells" + (last->find({"ProgressHUD"}) ? ", under a progress overlay" : "");
        }
        const std::string& log = m_demo->output.log();
        ADD_FAILURE() << doing << "\nit last said:\n"
                      << log.substr(log.size() - std::min<size_t>(log.size(), 4000));
        return std::nullopt;
    }
    void crowdSizeWindow(QSize size) {
        ASSERT_TRUE(driver().resizeTopWindow(size));
        ASSERT_TRUE(crowdTreeWhen(
            size, [](const ViewTree&) { return true; }, "took the window"));
        ASSERT_EQ(driver().topWindowSize(), std::optional<QSize>(size));
    }
    // Every cell the wall shows lies inside the window, none over another.
    void expectCellsApart(QSize size, const std::string& when) {
        SCOPED_TRACE("the wall " + SizeName(size) + when);
        const auto shown = crowdTreeWhen(
            size,
            [](const ViewTree& t) { return t.find({"MonitorView"}) && !t.find({"ProgressHUD"}); },
            "showed the wall");
        keepTree("console-sweep-crowd-" + SizeName(size) + when);
        ASSERT_TRUE(shown) << "the wall is not shown";
        const QRect window(QPoint(0, 0), size);
        std::vector<const ShownView*> cells;
        for (const ShownView& v : shown->views)
            if (v.type == "MonitorThumbView" && !v.shown.isEmpty()) cells.push_back(&v);
        ASSERT_FALSE(cells.empty()) << "no cell shows";
        for (const ShownView* cell : cells) {
            EXPECT_TRUE(window.contains(cell->shown))
                << "a cell at " << cell->shown.x() << "," << cell->shown.y() << " lies beyond";
            EXPECT_TRUE(cell->frame.left() >= 0 && cell->frame.right() < size.width())
                << "a cell's column at " << cell->frame.x() << " lies beyond the window";
            for (const ShownView* other : cells)
                if (other < cell)
                    EXPECT_FALSE(other->frame.intersects(cell->frame))
                        << "cells at " << other->frame.x() << "," << other->frame.y() << " and "
                        << cell->frame.x() << "," << cell->frame.y() << " overlap";
        }
        keepGrab("console-sweep-crowd-" + SizeName(size) + when, size);
    }
};

class ConsoleSweepPages : public ConsoleSweep {
protected:
    ConsoleSweepPages() : ConsoleSweep(kPages) {}
    // Before the stop the cloud screens are opened and left: the stop still ends cleanly.
    void beforeStop(QSize size) override {
        ASSERT_NO_FATAL_FAILURE(sizeWindow(size));
        ASSERT_NO_FATAL_FAILURE(openAndLeaveCloud(size));
    }
    void afterStop(int status) override { expectStoppedCleanly(status); }
};

TEST_F(ConsoleSweepPages, EveryPageIsWholeAtEverySizeThroughAResizeAndLeftByItsWayBack) { sweep(); }

// The class's notices at the smallest window, where a page leaves them least room: over the
// manual, whose Close is as wide as the page, and over the message panel while the teacher
// types. A class of eight raises a hand every half minute.
class ConsoleSweepNotices : public ConsoleSweep {
protected:
    static constexpr size_t kClass = 8;
    static constexpr int kNoticesEach = 2;
    static constexpr int kNoticesMs = 150000;  // five hands, on a loaded runner
    ConsoleSweepNotices() : ConsoleSweep(kPages) {}

    // The notice at rest whole in the window, known by its text; none while none shows.
    static std::optional<std::string> restingNotice(const ViewTree& t, QSize size) {
        for (const ShownView& v : t.views)
            if (v.type == "EventMessageView" && QRect(QPoint(0, 0), size).contains(v.shown))
                return firstText(t, &v);
        return std::nullopt;
    }
    // Each notice that comes to rest while `page` shows, up to `count` of them, covers no
    // control and no text one types into; how many came.
    int expectNoticesClear(const SweepPage& page, QSize size, int count) {
        std::set<std::string> seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNoticesMs);
        while (int(seen.size()) < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            const auto shown = treeWhen(
                size,
                [&](const ViewTree& t) {
                    const auto text = restingNotice(t, size);
                    return t.find(page.shows) && text && !seen.contains(*text);
                },
                int(left.count()));
            if (!shown) break;
            const std::string name = "console-sweep-notice-" + SizeName(size) + "-" + page.name +
                                     "-" + std::to_string(seen.size());
            seen.insert(*restingNotice(*shown, size));
            keepTree(name);
            keepGrab(name, size);
            SCOPED_TRACE(name);
            expectNoNoticeOverControls(*shown);
        }
        return int(seen.size());
    }
};

TEST_F(ConsoleSweepNotices, AtTheSmallestWindowNoticesLeaveTheManualAndTheTypedMessageClear) {
    m_demo = startDemo({}, kClass);
    ASSERT_TRUE(m_demo);
    ASSERT_TRUE(entry(kMenuFunctions[4]));
    ASSERT_NO_FATAL_FAILURE(sizeWindow(kSmallest));
    const SweepPage* menu = pageNamed("settings-menu");
    const SweepPage* manual = pageNamed("manual");
    ASSERT_NO_FATAL_FAILURE(open(*menu, kSmallest));
    ASSERT_NO_FATAL_FAILURE(open(*manual, kSmallest));
    EXPECT_EQ(expectNoticesClear(*manual, kSmallest, kNoticesEach), kNoticesEach)
        << "too few notices over the manual";
    ASSERT_NO_FATAL_FAILURE(leave(*manual, menu, kSmallest));

    // The message panel, its input taking the keys.
    const SweepPage* panel = pageNamed("message-panel");
    ASSERT_NO_FATAL_FAILURE(open(*panel, kSmallest));
    const auto opened = settledTree(kSmallest, panel->shows);
    ASSERT_TRUE(opened);
    const ShownView* input = nullptr;
    for (const ShownView* v : opened->inside(opened->indexOf(opened->find(panel->shows))))
        if (v->types && v->hit) input = v;
    ASSERT_TRUE(input) << "no input on the message panel";
    ASSERT_TRUE(tap(*input, kSmallest));
    ASSERT_TRUE(driver().typeText("Read page 12 and answer the questions"));
    EXPECT_EQ(expectNoticesClear(*panel, kSmallest, kNoticesEach), kNoticesEach)
        << "too few notices over the message panel";
    m_demo->stop();
}

TEST_F(ConsoleSweepCrowd, AHundredCellsStayInsideTheWindowAndApartAtEverySize) {
    {
        const DesktopDescriptorLimit desktop;
        m_demo = startDemo({}, kCrowd);
    }
    ASSERT_TRUE(m_demo);
    ASSERT_TRUE(entry(kMenuFunctions[4]));
    for (const QSize size : {kSmallest, kLaptop, kLargest}) {
        ASSERT_NO_FATAL_FAILURE(crowdSizeWindow(size));
        expectCellsApart(size, "");
    }
    for (const QSize size : {kSmallest, kLargest}) {
        ASSERT_NO_FATAL_FAILURE(crowdSizeWindow(size));
        expectCellsApart(size, size == kSmallest ? "-shrunk" : "-grown");
    }
}

// Scrolled to its last row at the smallest size and then widened to the largest, the wall
// still shows its students: its offset comes back inside the shorter content.
TEST_F(ConsoleSweepCrowd, TheWallScrolledToItsEndAndWidenedStillShowsItsCells) {
    m_demo = startDemo({}, kCrowd);
    ASSERT_TRUE(m_demo);
    ASSERT_TRUE(entry(kMenuFunctions[4]));
    ASSERT_NO_FATAL_FAILURE(crowdSizeWindow(kSmallest));
    const auto before = crowdTreeWhen(
        kSmallest,
        [](const ViewTree& t) { return t.find({"MonitorView"}) && !t.find({"ProgressHUD"}); },
        "showed the wall");
    ASSERT_TRUE(before);
    const QRect wall = before->find({"MonitorView"})->shown;
    // At its end: no cell passes the wall's foot, and the last ones stand on it.
    const auto atEnd = [&](const ViewTree& t) {
        int lowest = INT_MIN;
        for (const ShownView& v : t.views)
            if (v.type == "MonitorThumbView" && !v.shown.isEmpty()) {
                if (v.frame.bottom() > wall.bottom() + 1) return false;
                lowest = std::max(lowest, v.frame.bottom());
            }
        return lowest >= wall.bottom() - 200;
    };
    ASSERT_FALSE(atEnd(*before)) << "the wall's first rows already show its end";
    ASSERT_TRUE(driver().wheel(wall.center(), 200));
    const auto scrolled = crowdTreeWhen(kSmallest, atEnd, "scrolled the wall to its end");
    keepTree("console-sweep-crowd-at-end");
    keepGrab("console-sweep-crowd-at-end", kSmallest);
    ASSERT_TRUE(scrolled) << "the wall never reached its end";
    ASSERT_NO_FATAL_FAILURE(crowdSizeWindow(kLargest));
    expectCellsApart(kLargest, "-widened-at-end");
}

}  // namespace
