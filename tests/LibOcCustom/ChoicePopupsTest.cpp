// The single-choice popup, the waiting panel and the action list, driven through real
// touches.
#include "KitTestCase.h"
#include "Library/LibOcCustom/CustomPopViewController.h"
#include "Library/LibOcCustom/SingleChoicePopupView.h"
#include "Library/LibOcCustom/WaitingView.h"

namespace {

using kit::test::KitTestCase;

class ChoiceRecorder : public NSObject,
                       public SingleChoicePopupViewDelegate,
                       public WaitingViewDelegate {
public:
    std::vector<NSInteger> rows;
    std::vector<NSInteger> waitingButtons;
    void singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView*, NSInteger r) override {
        rows.push_back(r);
    }
    void WaitingViewClickedButtonAtIndex(WaitingView*, NSInteger i) override {
        waitingButtons.push_back(i);
    }
};

class ChoicePopupsTest : public KitTestCase {
protected:
    fnd::Ref<ChoiceRecorder> recorder = fnd::make<ChoiceRecorder>();
};

TEST_F(ChoicePopupsTest, SingleChoiceReportsTheTappedRowAndMovesTheMark) {
    auto popup = makePopup<SingleChoicePopupView>({300, 300});
    popup->setDataArray({"Low", "Medium", "High"});
    popup->setChoiceSelectedDelegate(recorder.get());
    popup->show();
    UITableView* table = popup->dataListView();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 50);
    popup->setDefaultSelectedIndex(3);  // one past the end: nothing
    EXPECT_TRUE(checkmarkedRows(table, 3).empty());
    popup->setDefaultSelectedIndex(0);
    EXPECT_EQ(checkmarkedRows(table, 3), std::vector<NSInteger>{0});
    EXPECT_TRUE(recorder->rows.empty()) << "a default choice is not reported";

    tap(cell(table, 2));
    EXPECT_EQ(checkmarkedRows(table, 3), std::vector<NSInteger>{2});
    tap(cell(table, 2));  // the marked row again: still marked, reported again
    EXPECT_EQ(checkmarkedRows(table, 3), std::vector<NSInteger>{2});
    EXPECT_EQ(recorder->rows, (std::vector<NSInteger>{2, 2}));
    EXPECT_FALSE(popup->isHidden()) << "the delegate closes it";
}

TEST_F(ChoicePopupsTest, WaitingPanelSwallowsTouchesAndCancelReportsTagOne) {
    int behindTaps = 0;
    auto behind = UIButton::buttonWithType(UIButtonTypeCustom);
    behind->setFrame(CGRectMake(0, 100, 200, 100));
    behind->addActionForControlEvents([&](UIControl*) { ++behindTaps; },
                                      UIControlEventTouchUpInside);
    host()->addSubview(behind.get());
    auto panel = fnd::make<WaitingView>();
    panel->initWithFrame(CGRectMake(0, 0, 400, 140));
    panel->setContentMessage("Sending files");
    panel->setDelegate(recorder.get());
    panel->show();
    runUntilIdle();
    EXPECT_EQ(frameInWindow(panel->cancelButton()), CGRectMake(312, 419, 400, 35));
    tapAt({100, 150});
    EXPECT_EQ(behindTaps, 0);

    panel->setCancelEnable(false);
    tap(panel->cancelButton());
    EXPECT_TRUE(recorder->waitingButtons.empty());
    EXPECT_FALSE(panel->isHidden());
    panel->setCancelEnable(true);
    tap(panel->cancelButton());
    EXPECT_EQ(recorder->waitingButtons, std::vector<NSInteger>{1});
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(layers().empty());
}

class ActionTarget : public NSObject {
public:
    int calls = 0;
    void act(CustomPopViewController*) { ++calls; }
};

TEST_F(ChoicePopupsTest, ActionListCallsLiveTargetsOnly) {
    auto live = fnd::make<ActionTarget>();
    auto gone = fnd::make<ActionTarget>();
    auto controller = CustomPopViewController::CustomPopViewControllerWithAndStyle(
        {CustomPopViewControllerItem::ItemWithTitleTargetCall(nullptr, "Live", live.get(),
                                                              &ActionTarget::act),
         CustomPopViewControllerItem::ItemWithTitleTargetCall(nullptr, "Gone", gone.get(),
                                                              &ActionTarget::act)},
        UITableViewStylePlain);
    EXPECT_FALSE(controller->itemArr()[0]->selected);
    gone = nullptr;
    setRoot(controller.get());
    UITableView* table = controller->tableView();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 60);
    tap(cell(table, 0));
    tap(cell(table, 1));
    EXPECT_EQ(live->calls, 1);
}

}  // namespace
