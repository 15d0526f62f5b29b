// Every page and popup of the real console, at every window size, in one sweep under Xvfb on
// the demo class. The pages are a table: how each opens (from the page above it), what shows
// it, and how it is left. On each page, from the console's report of its shown views and from
// the grab: every enabled control lies wholly inside the window and the window's hit test
// reaches it; the page's way back shows and answers; Escape closes only the topmost page or
// menu; no notice covers the way back. The largest window is shrunk to the smallest and back
// while each page is open: the page stays, whole, its menu by its button. A page the table
// does not name is a page not yet proven.
#include <sys/resource.h>

#include <algorithm>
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
    {"save-as-new-folder", "whiteboard-save-as", {"", "newDirectory.png"}, {"FolderNamePopup"},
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
    ConsoleSweepCrowd() : ConsoleSweep(kPages) {}
    // Every cell the wall shows lies inside the window, none over another.
    void expectCellsApart(QSize size, const std::string& when) {
        SCOPED_TRACE("the wall " + SizeName(size) + when);
        const auto shown = settledTree(size, {"MonitorView"});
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

TEST_F(ConsoleSweepCrowd, AHundredCellsStayInsideTheWindowAndApartAtEverySize) {
    {
        const DesktopDescriptorLimit desktop;
        m_demo = startDemo({}, kCrowd);
    }
    ASSERT_TRUE(m_demo);
    ASSERT_TRUE(entry(kMenuFunctions[4]));
    for (const QSize size : {kSmallest, kLaptop, kLargest}) {
        ASSERT_NO_FATAL_FAILURE(sizeWindow(size));
        expectCellsApart(size, "");
    }
    for (const QSize size : {kSmallest, kLargest}) {
        ASSERT_NO_FATAL_FAILURE(sizeWindow(size));
        expectCellsApart(size, size == kSmallest ? "-shrunk" : "-grown");
    }
    m_demo->stop();
}

}  // namespace
