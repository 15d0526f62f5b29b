// A press right behind the one that closes an alert or leaves a review acts the first time, in
// the real console under Xvfb with the demo class: the closing press (or Escape) and the next
// one go out back to back, with no wait between them, as a quick hand or a script presses.
// Covered: the roll call's "saved" alert, the alert that refuses a demonstration without a
// chosen student (both the console's message alerts), and Back from a student's board in the
// individual drawing's review; after each, the menu entry pressed at once starts or stops its
// function.
#include <cstdio>
#include <string>

#include "tests/MainView/ConsoleSweep.h"

namespace {

using namespace console_xvfb;

const ViewMatch kAlertOk{"UIButton", "", "OK"};
const ViewMatch kFileSendOff{"", "menu_fileDistribution_normal.png"};
const ViewMatch kFileSendOn{"", "menu_fileDistribution_selected.png"};

class ConsoleFirstPress : public ConsoleSweep {
protected:
    ConsoleFirstPress() : ConsoleSweep({}) {}

    void press(const ViewMatch& match, const std::string& what) {
        pressWhenShown(match, m_size, what, "console-first-press-no-" + what);
    }
    // Once `closer` answers and `next` shows, taps both back to back; `after` must then show
    // without another press.
    void pressRightBehind(const ViewMatch& closer, const ViewMatch& next, const ViewMatch& after,
                          const std::string& what) {
        SCOPED_TRACE(what);
        const auto shown = treeWhen(m_size, [&](const ViewTree& t) {
            const ShownView* c = t.find(closer);
            return c && (!c->control || c->enabled) && t.find(next);
        });
        if (!shown) keepFailure("console-first-press-not-shown-" + what, m_size);
        ASSERT_TRUE(shown) << "the closer or the next press's target never showed";
        const QPoint first = shown->find(closer)->middle(m_size);
        const QPoint second = shown->find(next)->middle(m_size);
        ASSERT_TRUE(driver().click(first));
        ASSERT_TRUE(driver().click(second));
        const bool acted = treeWhen(m_size, [&](const ViewTree& t) {
                               return t.find(after) != nullptr;
                           }).has_value();
        if (!acted) keepFailure("console-first-press-lost-" + what, m_size);
        ASSERT_TRUE(acted) << "the press right behind did nothing";
    }
    // As pressRightBehind, with Escape closing the alert.
    void escapeThenPress(const ViewMatch& next, const ViewMatch& after, const std::string& what) {
        SCOPED_TRACE(what);
        const auto shown =
            treeWhen(m_size, [&](const ViewTree& t) { return t.find(kAlertOk) && t.find(next); });
        ASSERT_TRUE(shown) << "the alert or the next press's target never showed";
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        ASSERT_TRUE(driver().click(shown->find(next)->middle(m_size)));
        const bool acted = treeWhen(m_size, [&](const ViewTree& t) {
                               return t.find(after) != nullptr && t.find(kAlertOk) == nullptr;
                           }).has_value();
        if (!acted) keepFailure("console-first-press-lost-" + what, m_size);
        ASSERT_TRUE(acted) << "the press right behind Escape did nothing";
    }
    // File distribution, started by the press behind, is stopped by its lit entry.
    void stopFileSend() {
        ASSERT_NO_FATAL_FAILURE(press(kFileSendOn, "lit file distribution"));
        ASSERT_TRUE(treeWhen(m_size, [](const ViewTree& t) { return t.find(kFileSendOff); }))
            << "file distribution never stopped";
    }

    QSize m_size{kWidth, kHeight};
};

TEST_F(ConsoleFirstPress, ClosingTheConsolesMessageAlertsLetsTheNextPressAct) {
    m_demo = startDemo();
    ASSERT_TRUE(m_demo);
    ASSERT_TRUE(entry(kMenuFunctions[4]));
    ASSERT_NO_FATAL_FAILURE(sizeWindow(m_size));
    // The roll call runs to its end, is exported, and its Save says where the file went.
    ASSERT_NO_FATAL_FAILURE(press({"", "menu_register_normal.png"}, "roll call"));
    ASSERT_NO_FATAL_FAILURE(runRollCall());
    ASSERT_NO_FATAL_FAILURE(press({"", "export.png"}, "export"));
    ASSERT_NO_FATAL_FAILURE(press({"", "save.png"}, "save"));
    ASSERT_NO_FATAL_FAILURE(pressRightBehind(kAlertOk, kFileSendOff, kFileSendOn, "saved"));
    ASSERT_NO_FATAL_FAILURE(stopFileSend());
    // A demonstration needs one chosen student: with none chosen an alert says so.
    ASSERT_NO_FATAL_FAILURE(press({"", "menu_demo_normal.png"}, "demonstration"));
    ASSERT_NO_FATAL_FAILURE(pressRightBehind(kAlertOk, kFileSendOff, kFileSendOn, "refused"));
    ASSERT_NO_FATAL_FAILURE(stopFileSend());
    // The same alert closed with Escape.
    ASSERT_NO_FATAL_FAILURE(press({"", "menu_demo_normal.png"}, "demonstration"));
    ASSERT_NO_FATAL_FAILURE(escapeThenPress(kFileSendOff, kFileSendOn, "refused-escape"));
    ASSERT_NO_FATAL_FAILURE(stopFileSend());
    m_demo->stop();
}

TEST_F(ConsoleFirstPress, LeavingAStudentsBoardLetsTheLitWhiteboardStopAtOnce) {
    for (const QSize size : {kSmallest, kLaptop}) {
        SCOPED_TRACE(SizeName(size));
        m_size = size;
        m_demo = startDemo();
        ASSERT_TRUE(m_demo);
        ASSERT_TRUE(entry(kMenuFunctions[4]));
        ASSERT_NO_FATAL_FAILURE(sizeWindow(m_size));
        ASSERT_NO_FATAL_FAILURE(press({"", "menu_whiteboard_normal.png"}, "whiteboard"));
        ASSERT_NO_FATAL_FAILURE(press({"", "wb_share.png"}, "share menu"));
        ASSERT_NO_FATAL_FAILURE(press({"", "wb_draw_individually.png"}, "individual drawing"));
        ASSERT_NO_FATAL_FAILURE(press({"stuCodrawThumbView"}, "a student's board"));
        // Back answers once her board has come.
        ASSERT_NO_FATAL_FAILURE(pressRightBehind({"UIButton", "wb_btn_back.png"},
                                                 {"", "menu_whiteboard_selected.png"},
                                                 {"", "menu_whiteboard_normal.png"}, "review"));
        m_demo->stop();
        m_demo.reset();
    }
}

}  // namespace
