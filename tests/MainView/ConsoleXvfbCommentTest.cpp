// The review after individual drawing in the real console under Xvfb, with the demo class: a
// student's board opened, commented on and the comment stopped, a tap on the same student opens
// her board again, ready for another comment.
#include <string>

#include "tests/MainView/ConsoleSweep.h"

namespace {

using namespace console_xvfb;

class ConsoleComment : public ConsoleSweep {
protected:
    ConsoleComment() : ConsoleSweep({}) {}
    void press(const ViewMatch& match, const std::string& what) {
        pressWhenShown(match, kLaptop, what, "console-comment-no-" + what);
    }
    // The student's board has come: the detail's Comment answers.
    void expectBoardOf(const std::string& student, const std::string& when) {
        const ViewMatch comment{"UIButton", "wb_btn_comment.png"};
        const auto ready = treeWhen(kLaptop, [&](const ViewTree& t) {
            const ShownView* button = t.find(comment);
            return button && button->enabled;
        });
        keepTree("console-comment-" + when);
        keepGrab("console-comment-" + when, kLaptop);
        EXPECT_TRUE(ready) << student << "'s board never came " << when;
    }
};

TEST_F(ConsoleComment, AfterACommentIsStoppedTheSameStudentsBoardOpensAgain) {
    m_demo = startDemo();
    ASSERT_TRUE(m_demo);
    ASSERT_TRUE(entry(kMenuFunctions[4]));
    ASSERT_NO_FATAL_FAILURE(sizeWindow(kLaptop));
    ASSERT_NO_FATAL_FAILURE(press({"", "menu_whiteboard_normal.png"}, "whiteboard entry"));
    ASSERT_NO_FATAL_FAILURE(press({"", "wb_share.png"}, "share menu"));
    ASSERT_NO_FATAL_FAILURE(press({"", "wb_draw_individually.png"}, "individual drawing"));
    // Once the drawing has begun (a board opens and answers), it is stopped.
    ASSERT_NO_FATAL_FAILURE(press({"stuCodrawThumbView"}, "a student's board"));
    ASSERT_NO_FATAL_FAILURE(press({"UIButton", "wb_btn_back.png"}, "Back from the board"));
    ASSERT_NO_FATAL_FAILURE(press({"", "function_stop.png"}, "stop of the drawing"));

    // The first student's board, by her name.
    const auto boards = treeWhen(kLaptop, [](const ViewTree& t) {
        const ShownView* thumb = t.find({"stuCodrawThumbView"});
        return thumb && !firstText(t, thumb).empty();
    });
    ASSERT_TRUE(boards) << "no student's board to review";
    const std::string student = firstText(*boards, boards->find({"stuCodrawThumbView"}));
    const auto openHers = [&] {
        const auto shown = treeWhen(kLaptop, [&](const ViewTree& t) {
            for (const ShownView& v : t.views)
                if (v.type == "stuCodrawThumbView" && firstText(t, &v) == student) return true;
            return false;
        });
        ASSERT_TRUE(shown) << student << "'s board is not among the boards";
        for (const ShownView& v : shown->views)
            if (v.type == "stuCodrawThumbView" && firstText(*shown, &v) == student) {
                ASSERT_TRUE(tap(v, kLaptop));
                return;
            }
    };
    ASSERT_NO_FATAL_FAILURE(openHers());
    ASSERT_NO_FATAL_FAILURE(expectBoardOf(student, "first"));
    ASSERT_NO_FATAL_FAILURE(press({"UIButton", "wb_btn_comment.png"}, "Comment"));
    // Once the comment has begun (its Stop answers), the teacher draws on her board and stops.
    const auto commenting = treeWhen(kLaptop, [](const ViewTree& t) {
        const ShownView* stop = t.find({"WBIconTitleButton", "wb_btn_comment.png"});
        return stop && stop->enabled && t.find({"SbCanvas"});
    });
    ASSERT_TRUE(commenting) << "the comment never began";
    const QRect board = commenting->find({"SbCanvas"})->shown;
    ASSERT_TRUE(driver().drag(board.center() - QPoint(100, 0), board.center() + QPoint(100, 40)));
    ASSERT_NO_FATAL_FAILURE(press({"WBIconTitleButton", "wb_btn_comment.png"}, "Stop"));
    ASSERT_TRUE(treeWhen(kLaptop, [](const ViewTree& t) {
        return t.find({"stuCodrawThumbView"}) &&
               !t.find({"WBIconTitleButton", "wb_btn_comment.png"});
    })) << "Stop never went back to the boards";

    ASSERT_NO_FATAL_FAILURE(openHers());
    ASSERT_NO_FATAL_FAILURE(expectBoardOf(student, "after-the-comment"));
    m_demo->stop();
}

}  // namespace
