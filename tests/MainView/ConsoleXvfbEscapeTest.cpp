// Escape on the real console itself, with nothing open above it, under Xvfb on the demo class:
// with each function running (and on the plain wall and a chosen view) the console stays the
// same screen: the function goes on, its entry stays lit and the others held, the chosen view
// stays, no stop reaches the class and the console never starts its session again. Full-screen
// monitoring leaves full screen only. Then the cloud screens are opened and left, and the stop
// still ends the console cleanly.
#include <string>
#include <vector>

#include "tests/MainView/ConsoleSweep.h"

namespace {

using namespace console_xvfb;

const ViewMatch kMenu{"MainMenuView"};

// A function started by its menu entry: the entry's icons off and on, and the page it shows.
struct EscapeCase {
    const char* name;
    const char* entryOff;
    const char* entryOn;
    ViewMatch page;
    int escapes;  // Escape pressed so many times in a row
};

// clang-format off
const EscapeCase kCases[] = {
    {"broadcast", "menu_broadcast_normal.png", "menu_broadcast_selected.png", kMenu, 1},
    {"distribution", "menu_fileDistribution_normal.png", "menu_fileDistribution_selected.png",
     {"FileSendView"}, 2},
    {"collection", "menu_fileCollection_normal.png", "menu_fileCollection_selected.png",
     {"FileCollectView"}, 1},
    {"whiteboard", "menu_whiteboard_normal.png", "menu_whiteboard_selected.png",
     {"wbDrawFrame"}, 1},
};
// clang-format on

class ConsoleEscape : public ConsoleSweep {
protected:
    ConsoleEscape() : ConsoleSweep({}) {}

    void press(const ViewMatch& match, const std::string& what) {
        pressWhenShown(match, m_size, what);
    }
    std::optional<ViewTree> treeShowing(const ViewMatch& match) {
        return treeWhen(m_size, [&](const ViewTree& t) { return t.find(match); });
    }
    // The menu's entries as the report shows them.
    static std::vector<const ShownView*> Entries(const ViewTree& t) {
        std::vector<const ShownView*> entries;
        if (const ShownView* menu = t.find(kMenu))
            for (const ShownView* v : t.inside(t.indexOf(menu)))
                if (v->control && v->image.rfind("menu_", 0) == 0) entries.push_back(v);
        return entries;
    }
    // `lit` is the entry shown on and answering, every other entry held.
    static void expectLitAlone(const ViewTree& t, const std::string& lit) {
        const auto entries = Entries(t);
        ASSERT_FALSE(entries.empty()) << "no menu entries";
        bool found = false;
        for (const ShownView* entry : entries) {
            if (entry->image == lit) {
                found = true;
                EXPECT_TRUE(entry->enabled) << lit << " does not answer";
            } else {
                EXPECT_FALSE(entry->enabled) << entry->image << " is free while " << lit << " runs";
            }
        }
        EXPECT_TRUE(found) << lit << " is not lit";
    }

    // Escape on the console with `page` up: the page stays, with `lit` (none: no function
    // runs) lit alone; no stop reaches the class and the console is not made anew.
    void expectEscapeKeeps(const ViewMatch& page, const char* lit, int escapes) {
        const size_t sessions = m_demo->output.count("session started");
        const size_t stops = m_demo->output.count("function stopped");
        ASSERT_TRUE(settledTree(m_size, page)) << "the page is not shown";
        for (int press = 0; press < escapes; ++press) {
            ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
            ASSERT_TRUE(driver().waitForSettled(kSettleMs));
        }
        const auto after = settledTree(m_size, page);
        if (!after) keepFailure("console-escape-page-gone", m_size);
        ASSERT_TRUE(after) << "Escape took the page away";
        if (lit) {
            expectLitAlone(*after, lit);
            if (HasFailure()) keepFailure("console-escape-menu", m_size);
            ASSERT_FALSE(HasFailure());
        } else {
            for (const ShownView* entry : Entries(*after))
                EXPECT_TRUE(entry->enabled && entry->image.find("_selected") == std::string::npos)
                    << entry->image << " is lit or held with nothing running";
        }
        m_demo->output.readFor(200);  // what the console printed meanwhile
        EXPECT_EQ(m_demo->output.count("function stopped"), stops) << "Escape stopped a function";
        EXPECT_EQ(m_demo->output.count("session started"), sessions)
            << "Escape made the console anew";
    }

    // The entry pressed: it turns on, and the class reports the start when it does so.
    void start(const char* entryOff, const char* entryOn, bool reported) {
        const size_t started = m_demo->output.count("function started");
        ASSERT_NO_FATAL_FAILURE(press({"", entryOff}, entryOff));
        ASSERT_TRUE(treeShowing({"", entryOn})) << entryOn << " never lit";
        if (reported)
            ASSERT_TRUE(m_demo->output.waitFor("function started", started + 1, kPatienceMs))
                << m_demo->output.log();
    }
    // The lit entry pressed again: it turns off (a question about students still submitting
    // answered OK) and the class reports the stop when it does so.
    void stop(const char* entryOff, const char* entryOn, bool reported) {
        const size_t stopped = m_demo->output.count("function stopped");
        ASSERT_NO_FATAL_FAILURE(press({"", entryOn}, entryOn));
        const ViewMatch off{"", entryOff}, ok{"", "", "OK"};
        const auto after =
            treeWhen(m_size, [&](const ViewTree& t) { return t.find(off) || t.find(ok); });
        ASSERT_TRUE(after) << entryOn << " never went off";
        if (!after->find(off)) {
            ASSERT_TRUE(tap(*after->find(ok), m_size));
            ASSERT_TRUE(treeShowing(off)) << entryOn << " never went off";
        }
        if (reported)
            ASSERT_TRUE(m_demo->output.waitFor("function stopped", stopped + 1, kPatienceMs))
                << m_demo->output.log();
    }

    QSize m_size = kLaptop;
};

TEST_F(ConsoleEscape, EscapeOnTheConsoleKeepsItAndWhatRunsThenTheStopAfterTheCloudIsClean) {
    m_demo = startDemo();
    ASSERT_TRUE(m_demo);
    ASSERT_NO_FATAL_FAILURE(sizeWindow(m_size));

    {
        SCOPED_TRACE("the wall, then the policy view");
        ASSERT_NO_FATAL_FAILURE(expectEscapeKeeps({"MonitorView"}, nullptr, 1));
        ASSERT_NO_FATAL_FAILURE(press({"", "view_policy_normal.png"}, "the policy view"));
        ASSERT_NO_FATAL_FAILURE(expectEscapeKeeps({"PolicyView"}, nullptr, 1));
        ASSERT_NO_FATAL_FAILURE(press({"", "view_monitor_normal.png"}, "the wall's view"));
        ASSERT_TRUE(treeShowing({"MonitorView"}));
    }
    for (const EscapeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const bool reported = std::string(c.name) != "whiteboard";
        ASSERT_NO_FATAL_FAILURE(start(c.entryOff, c.entryOn, reported));
        ASSERT_NO_FATAL_FAILURE(expectEscapeKeeps(c.page, c.entryOn, c.escapes));
        ASSERT_NO_FATAL_FAILURE(stop(c.entryOff, c.entryOn, reported));
    }
    {
        SCOPED_TRACE("monitoring, then in full screen");
        const char* off = "menu_monitor_normal.png";
        const char* on = "menu_monitor_selected.png";
        ASSERT_NO_FATAL_FAILURE(start(off, on, true));
        ASSERT_NO_FATAL_FAILURE(expectEscapeKeeps({"BroadcastView"}, on, 1));
        const QRect window(QPoint(0, 0), m_size);
        ASSERT_NO_FATAL_FAILURE(press({"", "fullScreen.png"}, "the full-screen button"));
        const auto full = treeWhen(m_size, [&](const ViewTree& t) {
            const ShownView* screen = t.find({"BroadcastView"});
            return screen && screen->shown == window;
        });
        ASSERT_TRUE(full) << "monitoring never filled the window";
        const size_t stops = m_demo->output.count("function stopped");
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        const auto left = treeWhen(m_size, [&](const ViewTree& t) {
            const ShownView* screen = t.find({"BroadcastView"});
            return screen && screen->shown.top() > 0 && screen->shown.left() > 0;
        });
        if (!left) keepFailure("console-escape-full-screen", m_size);
        ASSERT_TRUE(left) << "Escape did not leave full screen";
        ASSERT_NO_FATAL_FAILURE(expectLitAlone(*left, on));
        m_demo->output.readFor(200);
        EXPECT_EQ(m_demo->output.count("function stopped"), stops) << "Escape stopped monitoring";
        ASSERT_NO_FATAL_FAILURE(stop(off, on, true));
    }
    {
        SCOPED_TRACE("demonstration");
        ASSERT_NO_FATAL_FAILURE(press({"", "view_monitor_"}, "the wall's view"));
        ASSERT_NO_FATAL_FAILURE(press({"MonitorThumbView"}, "a student on the wall"));
        ASSERT_NO_FATAL_FAILURE(press({"", "menu_demo_normal.png"}, "the demonstration entry"));
        const auto chooser = settledTree(m_size, {"DemoSelectMemberView"});
        ASSERT_TRUE(chooser) << "no chooser";
        const ShownView* ok = nullptr;
        for (const ShownView* v :
             chooser->inside(chooser->indexOf(chooser->find({"DemoSelectMemberView"}))))
            if (v->control && v->text == "OK") ok = v;
        ASSERT_TRUE(ok) << "no OK in the chooser";
        const size_t started = m_demo->output.count("function started");
        ASSERT_TRUE(tap(*ok, m_size));
        const char* on = "menu_demo_selected.png";
        ASSERT_TRUE(treeShowing({"", on})) << "the demonstration never lit";
        ASSERT_TRUE(m_demo->output.waitFor("function started", started + 1, kPatienceMs));
        ASSERT_NO_FATAL_FAILURE(expectEscapeKeeps(kMenu, on, 1));
        ASSERT_NO_FATAL_FAILURE(stop("menu_demo_normal.png", on, true));
    }

    ASSERT_NO_FATAL_FAILURE(openAndLeaveCloud(m_size));
    expectStoppedCleanly(m_demo->stop());
}

}  // namespace
