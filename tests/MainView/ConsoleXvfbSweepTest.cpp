// Every page and popup of the real console, at every window size, in one sweep under Xvfb on
// the demo class. The pages are a table: how each opens (from the page above it), what shows
// it, and how it is left. On each page, from the console's report of its shown views and from
// the grab: every enabled control lies wholly inside the window and the window's hit test
// reaches it; the page's way back shows and answers; Escape closes only the topmost page or
// menu; no notice covers the way back. The largest window is shrunk to the smallest and back
// while each page is open: the page stays, whole, its menu by its button. A page the table
// does not name is a page not yet proven.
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
    {"file-send", "wall", {"", "menu_fileDistribution_normal.png"}, {"FileSendView"},
     {"", "menu_fileDistribution_selected.png"}, Leave::Press, false, nullptr},
    {"file-send-chooser", "file-send", {"", "button_addfile_normal.png"}, {"FileBrowserView"},
     {"", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"file-collect", "wall", {"", "menu_fileCollection_normal.png"}, {"FileCollectView"},
     {"", "menu_fileCollection_selected.png"}, Leave::Press, false, nullptr, {},
     {"", "view_monitor_normal.png"}},
    {"file-collect-requests", "file-collect", {"", "file_collect_request_list.png"},
     {"FileCollectRequestView"}, {"", "", "Back"}, Leave::Escape, false,
     "the panel covers the bar with its own Requests button and has no Back of its own"},
    {"whiteboard", "wall", {"", "menu_whiteboard_normal.png"}, {"wbDrawFrame"},
     {"", "menu_whiteboard_selected.png"}, Leave::Press, false, nullptr},
    {"whiteboard-width", "whiteboard", {"WBWidthButton"}, {"popMenuView"}, {"popMenuView"},
     Leave::Escape, true, nullptr},
    {"whiteboard-more", "whiteboard", {"", "wb_btn_more.png"}, {"popMenuView"}, {"popMenuView"},
     Leave::Escape, true, nullptr},
    {"whiteboard-gallery", "whiteboard", {"", "wb_btn_gallery.png"}, {"WBHistoryView"},
     {"", "wb_btn_back.png"}, Leave::Escape, false, nullptr},
    {"whiteboard-share", "whiteboard", {"", "wb_share.png"}, {"popMenuView"}, {"popMenuView"},
     Leave::Escape, true, nullptr},
    {"individual-drawing", "whiteboard-share", {"", "wb_draw_individually.png"},
     {"WBFrameFreeDrawView"}, {"", "function_stop.png"}, Leave::Escape, false, nullptr, {}, {},
     "once it stops, the review and comment page shows, not the board; the sweep does not "
     "visit it from there yet"},
    {"individual-review", "individual-drawing", {"stuCodrawThumbView"},
     {"", "function_demo.png"}, {"UIButton", "wb_btn_back.png"}, Leave::Escape, false, nullptr},
};
// clang-format on

// One console start per size: the sizes run side by side as suites of their own.
class ConsoleSweepSmallest : public ConsoleSweep {
protected:
    ConsoleSweepSmallest() : ConsoleSweep(kPages) {}
};
class ConsoleSweepLaptop : public ConsoleSweep {
protected:
    ConsoleSweepLaptop() : ConsoleSweep(kPages) {}
};
class ConsoleSweepLargest : public ConsoleSweep {
protected:
    ConsoleSweepLargest() : ConsoleSweep(kPages) {}
};

TEST_F(ConsoleSweepSmallest, EveryPageIsWholeAndLeftByItsWayBack) { sweep(kSmallest); }
TEST_F(ConsoleSweepLaptop, EveryPageIsWholeAndLeftByItsWayBack) { sweep(kLaptop); }
TEST_F(ConsoleSweepLargest, EveryPageIsWholeThroughAResizeAndLeftByItsWayBack) { sweep(kLargest); }

}  // namespace
