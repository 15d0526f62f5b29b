// The survey's choice item (taps go to the owner, the selection look, the correct mark, a
// locked item) and the scroll view that reports each touch phase to its delegate.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/ChoiceItemView.h"
#include "View/AnswerSheet/CustomScrollView.h"

namespace {

class ChoiceItemViewTest : public uik::test::UITestCase {
protected:
    fnd::Ref<ChoiceItemView> AddItem() {
        auto item = fnd::make<ChoiceItemView>();
        item->init();
        item->setFrame({{20, 100}, {600, 60}});
        item->setTitle("A. Mercury");
        window()->addSubview(item.get());
        runUntilIdle();
        return item;
    }
};

// Records the phases it hears.
class PhaseRecorder : public NSObject, public CustomScrollViewDelegate {
public:
    void scrollviewTouchesWithEventWithPhase(const UITouchList&, UIEvent*, int phase) override {
        phases.push_back(phase);
    }
    std::vector<int> phases;
};

}  // namespace

TEST_F(ChoiceItemViewTest, ATapGoesToTheOwnerAndNeverSelectsByItself) {
    auto item = AddItem();
    tap(item->choiceButton());  // no callback yet: nothing happens
    EXPECT_FALSE(item->selected());

    std::vector<ChoiceItemView*> heard;
    item->setItemClickedBlock([&](ChoiceItemView* tapped) { heard.push_back(tapped); });
    tap(item->choiceButton());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], item.get());
    EXPECT_FALSE(item->selected());

    item->setItemEnabled(false);
    tap(item->choiceButton());
    EXPECT_EQ(heard.size(), 1u) << "a locked item took a tap";
    EXPECT_FALSE(item->choiceButton()->isHighlighted());
}

TEST_F(ChoiceItemViewTest, SelectionLookAndCorrectMark) {
    auto item = AddItem();
    UIButton* button = item->choiceButton();
    UIImage* gray = button->backgroundImageForState(UIControlStateNormal);
    ASSERT_NE(gray, nullptr);
    EXPECT_FALSE(item->correctViewShown());

    item->setSelected(true);
    UIImage* orange = button->backgroundImageForState(UIControlStateNormal);
    ASSERT_NE(orange, nullptr);
    EXPECT_NE(orange, gray);
    EXPECT_NE(button->backgroundImageForState(UIControlStateHighlighted), nullptr);

    item->showCorrectView(true);
    runUntilIdle();
    EXPECT_TRUE(item->correctViewShown());
    EXPECT_TRUE(item->selected());
    EXPECT_EQ(button->backgroundImageForState(UIControlStateNormal), orange);
    // The mark is 48 wide at the item's left edge; the button starts where it ends.
    EXPECT_EQ(button->frame().origin.x, 48);
    EXPECT_EQ(button->frame().size.width, 600 - 48);
}

TEST_F(ChoiceItemViewTest, ScrollViewReportsEveryTouchPhaseToItsDelegate) {
    auto scroll = fnd::make<CustomScrollView>();
    scroll->initWithFrame({{0, 0}, {400, 300}});
    scroll->setContentSize({400, 900});
    window()->addSubview(scroll.get());
    runUntilIdle();

    // Without a delegate, or with one that does not take the reports, it scrolls as ever.
    touches().down(1, {100, 200}).move(1, {100, 140}).move(1, {100, 80}).up(1).run();
    EXPECT_GT(scroll->contentOffset().y, 0);
    auto stranger = fnd::make<NSObject>();
    scroll->setCustomDelegate(stranger.get());
    scroll->setContentOffset(CGPointZero);
    touches().down(1, {100, 200}).move(1, {100, 140}).move(1, {100, 80}).up(1).run();
    EXPECT_GT(scroll->contentOffset().y, 0);
    scroll->setContentOffset(CGPointZero);

    // A move shorter than a drag stays the finger's own.

    auto recorder = fnd::make<PhaseRecorder>();
    scroll->setCustomDelegate(recorder.get());
    touches().down(1, {100, 100}).wait(0.2).move(1, {102, 101}).wait(0.1).up(1).run();
    EXPECT_EQ(recorder->phases, (std::vector<int>{0, 1, 3}));

    recorder->phases.clear();
    touches().down(1, {100, 100}).wait(0.2).cancel(1).run();
    EXPECT_EQ(recorder->phases, (std::vector<int>{0, 4}));
}
