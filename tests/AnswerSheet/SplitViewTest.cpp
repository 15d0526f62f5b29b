// The split view: one view or two panes, the divider at 650 to start, dragged without
// snapping, dropped with snapping below 200 points on either side, clamped inside the view.
#include <gtest/gtest.h>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/SplitView.h"

namespace {

class RecordingHide : public NSObject, public SplitViewDelegate {
public:
    std::vector<bool> heard;
    void onViewHide(bool leftHidden) override { heard.push_back(leftHidden); }
};

class SplitViewDrag : public uik::test::UITestCase {
protected:
    static constexpr CGFloat kWidth = 1000, kHeight = 600;

    void SetUp() override {
        UITestCase::SetUp();
        split = fnd::make<SplitView>();
        split->initWithFrame(CGRectZero);  // sized by constraints, as the shell does
        window()->addSubview(split.get());
        const uik::ViewsDictionary views{{"split", split.get()}};
        for (const char* format : {"H:|-0-[split(==1000)]", "V:|-0-[split(==600)]"})
            window()->addConstraints(
                NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {},
                                                                                   views));
        split->setDelegate(hide.get());
        for (auto* v : {&left, &right}) {
            *v = fnd::make<UIView>();
            (*v)->initWithFrame(CGRectZero);
        }
        split->addTwoViewRightView(left.get(), right.get());
        runUntilIdle();
    }
    void TearDown() override {
        split->removeFromSuperview();
        UITestCase::TearDown();
    }
    CGFloat dividerCentreX() {
        const CGRect f = frameInWindow(split->splitLine());
        return f.origin.x + f.size.width / 2;
    }
    // Drags the divider by its centre so that its left edge ends at x.
    void dropDividerAt(CGFloat x) {
        const CGFloat from = dividerCentreX();
        drag({from, kHeight / 2}, {from + (x - split->splitPosition()), kHeight / 2});
        runUntilIdle();
    }
    CGFloat leftWidth() { return frameInWindow(left.get()).size.width; }
    CGFloat rightWidth() { return frameInWindow(right.get()).size.width; }

    fnd::Ref<SplitView> split;
    fnd::Ref<UIView> left, right;
    fnd::Ref<RecordingHide> hide = fnd::make<RecordingHide>();
};

TEST_F(SplitViewDrag, TheDividerStartsAt650AndLaysThePanesOut) {
    EXPECT_EQ(split->splitPosition(), SplitView::kInitialPosition);
    EXPECT_EQ(leftWidth(), 650);
    EXPECT_EQ(frameInWindow(split->splitLine()), (CGRect{{650, 0}, {25, kHeight}}));
    EXPECT_EQ(rightWidth(), kWidth - 650 - 25);
    EXPECT_EQ(frameInWindow(right.get()).size.height, kHeight);
}

TEST_F(SplitViewDrag, DroppingSnapsAPaneShutOnlyBelow200Points) {
    struct Case {
        const char* name;
        CGFloat dropAt;
        CGFloat position;  // where the divider ends
        std::vector<bool> heard;
    } cases[] = {
        {"left 199", 199, 0, {true}},
        {"left 200", 200, 200, {}},
        {"left 201", 201, 201, {}},
        {"right 199", kWidth - 25 - 199, kWidth - 25, {false}},
        {"right 200", kWidth - 25 - 200, kWidth - 25 - 200, {}},
        {"right 201", kWidth - 25 - 201, kWidth - 25 - 201, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        split->setSplitPosition(500);
        split->updateFrameSize(false);
        runUntilIdle();
        hide->heard.clear();
        dropDividerAt(c.dropAt);
        EXPECT_EQ(split->splitPosition(), c.position);
        EXPECT_EQ(leftWidth(), c.position);
        EXPECT_EQ(rightWidth(), kWidth - 25 - c.position);
        EXPECT_EQ(hide->heard, c.heard);
        EXPECT_TRUE(split->isUserInteractionEnabled()) << "the panes take touches again";
    }
}

TEST_F(SplitViewDrag, DraggingPastAnEdgeKeepsTheDividerWholeAndDoesNotSnapMidway) {
    const CGFloat from = dividerCentreX();
    touches().down(1, {from, 300}).move(1, {from - 300, 300}).run();
    runUntilIdle();
    EXPECT_EQ(split->splitPosition(), 350) << "no snapping while the finger is down";
    EXPECT_FALSE(split->isUserInteractionEnabled()) << "the panes get no touches meanwhile";
    touches().move(1, {-400, 300}).up(1).run();
    runUntilIdle();
    EXPECT_EQ(split->splitPosition(), 0);

    split->setSplitPosition(kWidth + 300);
    split->updateFrameSize(false);
    EXPECT_EQ(split->splitPosition(), kWidth - 25);
}

TEST_F(SplitViewDrag, ATouchAwayFromTheDividerMovesNothing) {
    for (CGFloat x : {100.0, 650.0 - 11, 650.0 + 25 + 11}) {
        drag({x, 300}, {x + 300, 300});
        runUntilIdle();
        EXPECT_EQ(split->splitPosition(), 650) << "a drag over a pane began at " << x;
    }
    drag({650.0 - 10, 300}, {650.0 - 10 + 100, 300});
    runUntilIdle();
    EXPECT_EQ(split->splitPosition(), 750) << "within 10 points of the divider grabs it";

    split->addRightView(right.get());
    runUntilIdle();
    EXPECT_TRUE(split->isRightViewOnly());
    EXPECT_EQ(left->superview(), nullptr);
    EXPECT_EQ(split->splitLine()->superview(), nullptr);
    EXPECT_EQ(frameInWindow(right.get()), (CGRect{{0, 0}, {kWidth, kHeight}}));
    split->setSplitPosition(100);
    split->updateFrameSize(true);
    runUntilIdle();
    EXPECT_EQ(frameInWindow(right.get()), (CGRect{{0, 0}, {kWidth, kHeight}}))
        << "one view: nothing to lay out";
    EXPECT_TRUE(hide->heard.empty());
}

}  // namespace
