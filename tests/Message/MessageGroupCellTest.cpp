// The talk list's row: name with count, last message and its time, the new-message mark, and
// swipe-to-delete with the state kept by the talk, not by the reused row.
#include <gtest/gtest.h>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Message/MessageGroupCell.h"
#include "tests/Message/MessageTestSupport.h"
#include "tests/support/SetApart.h"

namespace {

using message_test::Member;

struct RowRecorder : NSObject, MessageGroupCellDelegate {
    std::vector<TalkItem*> deleted, selected;
    void groupDelete(TalkItem* t) override { deleted.push_back(t); }
    void groupSelected(TalkItem* t) override { selected.push_back(t); }
};

fnd::Ref<MessageParam> Sent(const std::string& text) {
    auto m = fnd::make<MessageParam>();
    m->init();
    m->setMessage(fnd::Value(text));
    return m;
}

class MessageGroupCellTest : public uik::test::UITestCase {
protected:
    fnd::Ref<MessageGroupCell> cell = fnd::make<MessageGroupCell>();
    fnd::Ref<RowRecorder> recorder = fnd::make<RowRecorder>();

    void SetUp() override {
        UITestCase::SetUp();
        cell->initWithFrame(CGRectMake(0, 100, 900, 60));
        cell->setDelegate(recorder.get());
        window()->addSubview(cell.get());
    }
    fnd::Ref<TalkItem> talk(TalkItem::Talkers talkers, std::vector<std::string> texts,
                            uint64_t unread) {
        auto t = fnd::make<TalkItem>();
        t->init();
        t->setTalkers(std::move(talkers));
        for (const auto& text : texts) t->addMessage(Sent(text));
        t->setUnReadMessageNum(unread);
        return t;
    }
    CGFloat deleteWidth() {
        runUntilIdle();
        return cell->deleteButton()->frame().size.width;
    }
};

TEST_F(MessageGroupCellTest, ShowsNameCountLastMessageTimeAndNewMark) {
    struct Case {
        const char* label;
        fnd::Ref<TalkItem> talk;
        std::string name, message, time;
        bool mark;
    };
    const Case cases[] = {
        {"read talk", talk({Member("Ann", 1)}, {"a", "b", "last one"}, 0),
         text_apart::SetApart("Ann") + " (3)", "last one", "(Mar 5, 2024, 9:00:00 AM)", false},
        {"unread talk", talk({Member("Ann", 1)}, {"a"}, 1), text_apart::SetApart("Ann") + " (1)",
         "a", "(Mar 5, 2024, 9:00:00 AM)", true},
        {"talk without messages shows no time", talk({}, {}, 0),
         text_apart::SetApart("Whole class") + " (0)", "", "", false},
    };
    for (const Case& c : cases) {
        cell->setTaklItem(c.talk.get());
        EXPECT_EQ(cell->talkNameLabel()->text(), c.name) << c.label;
        EXPECT_EQ(cell->messageLabel()->text(), c.message) << c.label;
        EXPECT_EQ(cell->timeLabel()->text(), c.time) << c.label;
        EXPECT_EQ(cell->newMessageIcon()->isHidden(), !c.mark) << c.label;
    }
    auto ann = talk({Member("Ann", 1)}, {"a", "b", "c"}, 0);
    cell->setTaklItem(ann.get());
    ann->addMessage(Sent("d"));
    cell->setTaklItem(ann.get());
    EXPECT_FALSE(cell->newMessageIcon()->isHidden()) << "a new message shows the mark";
    EXPECT_EQ(cell->talkNameLabel()->text(), text_apart::SetApart("Ann") + " (4)");
}

TEST_F(MessageGroupCellTest, SwipesShowAndHideTheDeleteButton) {
    auto ann = talk({Member("Ann", 1)}, {"hello"}, 0);
    cell->setTaklItem(ann.get());
    EXPECT_EQ(deleteWidth(), 0);
    swipe(cell->contentArea(), UISwipeGestureRecognizerDirectionLeft);
    EXPECT_EQ(deleteWidth(), MessageGroupCell::kDeleteWidth);
    EXPECT_TRUE(ann->bEdit());
    EXPECT_EQ(cell->contentArea()->frame().size.width, 800) << "the content gives way";
    EXPECT_EQ(frameInWindow(cell->deleteButton()), CGRectMake(800, 100, 100, 60));
    EXPECT_EQ(cell->deleteButton()->titleForState(UIControlStateNormal), "Delete");

    swipe(cell->contentArea(), UISwipeGestureRecognizerDirectionLeft);
    EXPECT_EQ(deleteWidth(), MessageGroupCell::kDeleteWidth) << "a second left swipe: no change";
    EXPECT_TRUE(ann->bEdit());

    tap(cell->deleteButton());
    EXPECT_EQ(recorder->deleted, std::vector<TalkItem*>{ann.get()});

    swipe(cell->contentArea(), UISwipeGestureRecognizerDirectionRight);
    EXPECT_EQ(deleteWidth(), 0);
    EXPECT_FALSE(ann->bEdit());

    tap(cell->contentArea());
    EXPECT_EQ(recorder->selected, std::vector<TalkItem*>{ann.get()});
}

TEST_F(MessageGroupCellTest, AReusedRowTakesTheStateOfItsNewTalk) {
    auto editing = talk({Member("Ann", 1)}, {"a"}, 0);
    auto plain = talk({Member("Bo", 2)}, {"b"}, 0);
    editing->setBEdit(true);
    cell->setTaklItem(editing.get());
    EXPECT_EQ(deleteWidth(), MessageGroupCell::kDeleteWidth);
    cell->setTaklItem(plain.get());
    EXPECT_EQ(deleteWidth(), 0) << "not the previous talk's button";
    cell->setTaklItem(editing.get());
    EXPECT_EQ(deleteWidth(), MessageGroupCell::kDeleteWidth);
}

}  // namespace
