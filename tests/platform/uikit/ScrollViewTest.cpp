// Scroll views driven by injected drags on the virtual clock, and a pooled grid that
// recycles its cells while scrolling.
#include <map>
#include <set>

#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class ScrollDelegateLog : public NSObject, public UIScrollViewDelegate {
public:
    std::vector<std::string> calls;
    void scrollViewWillBeginDragging(UIScrollView*) override {
        calls.push_back("willBeginDragging");
    }
    void scrollViewDidEndDraggingWillDecelerate(UIScrollView*, bool d) override {
        calls.push_back(d ? "didEndDragging+decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView*) override {
        calls.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(UIScrollView*) override {
        calls.push_back("didEndDecelerating");
    }
    void scrollViewDidScroll(UIScrollView*) override { ++scrolls; }
    int scrolls = 0;
};

class ScrollViewTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        scroll = fnd::make<UIScrollView>();
        scroll->initWithFrame(CGRectMake(100, 100, 400, 300));
        scroll->setContentSize({1200, 300});
        scroll->setDelegate(log.get());
        window()->addSubview(scroll.get());
    }
    fnd::Ref<UIScrollView> scroll;
    fnd::Ref<ScrollDelegateLog> log = fnd::make<ScrollDelegateLog>();
};

TEST_F(ScrollViewTest, DragsMoveTheContentAndStopAtItsEdges) {
    drag({400, 250}, {250, 250}, 1.0);  // 150 pt/s at the lift
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(150, 0));
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"willBeginDragging", "didEndDragging+decelerate",
                                        "willBeginDecelerating"}));
    EXPECT_GT(log->scrolls, 1);
    advance(5);
    EXPECT_EQ(log->calls.back(), "didEndDecelerating");
    EXPECT_GT(scroll->contentOffset().x, 150);
    drag({200, 250}, {450, 250}, 1.0);  // past the left edge
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));
    scroll->setContentOffset({-50, 0});  // code may go beyond
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(-50, 0));
}

// The content is exactly as tall as the view: a vertical drag is the content's unless the
// scroll view always bounces vertically, and even then it never moves past the edges.
TEST_F(ScrollViewTest, VerticalDragOnShortContentStartsOnlyWhenAlwaysBouncingVertically) {
    EXPECT_FALSE(scroll->alwaysBounceVertical());
    drag({300, 150}, {300, 250}, 1.0);
    EXPECT_TRUE(log->calls.empty());

    scroll->setAlwaysBounceVertical(true);
    drag({300, 150}, {300, 250}, 1.0);
    ASSERT_FALSE(log->calls.empty());
    EXPECT_EQ(log->calls.front(), "willBeginDragging");
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));
    drag({400, 250}, {250, 250}, 1.0);  // sideways still scrolls
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(150, 0));
}

TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageOrFlicksToTheNext) {
    scroll->setPagingEnabled(true);
    drag({450, 250}, {300, 250}, 1.0);  // 150 of 400, slowly: back to page 0
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));
    drag({450, 250}, {370, 250}, 0.1, 4);  // short but fast: the next page
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(400, 0));
    drag({450, 250}, {200, 250}, 1.0);  // more than half: the next page
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(800, 0));
}

TEST_F(ScrollViewTest, FastLiftDeceleratesOnTheClock) {
    drag({450, 250}, {350, 250}, 0.1, 5);  // 1000 pt/s
    EXPECT_TRUE(scroll->isDecelerating());
    const CGFloat atLift = scroll->contentOffset().x;
    advance(0.1);
    EXPECT_GT(scroll->contentOffset().x, atLift);
    advance(5);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(log->calls.back(), "didEndDecelerating");
    EXPECT_LE(scroll->contentOffset().x, 800);  // clamped to the content
}

// A grid in the manner of the console's scrolling walls: only visible rows exist as views;
// rows scrolled out go to a pool and come back for new rows.
class PooledGrid : public UIScrollView {
public:
    static constexpr CGFloat kRowHeight = 52;
    static constexpr int kColumns = 3, kRows = 100;
    int made = 0;
    std::map<int, std::vector<fnd::Ref<UILabel>>> visible;
    std::vector<fnd::Ref<UILabel>> pool;

    void layoutSubviews() override {
        UIScrollView::layoutSubviews();
        const CGRect b = bounds();
        const int first = std::max(0, static_cast<int>(b.origin.y / kRowHeight));
        const int last = std::min(kRows - 1, static_cast<int>((CGRectGetMaxY(b) - 1) / kRowHeight));
        for (auto it = visible.begin(); it != visible.end();) {
            if (it->first < first || it->first > last) {
                for (auto& cell : it->second) {
                    cell->removeFromSuperview();
                    pool.push_back(cell);
                }
                it = visible.erase(it);
            } else {
                ++it;
            }
        }
        const CGFloat w = b.size.width / kColumns;
        for (int row = first; row <= last; ++row) {
            if (visible.count(row)) continue;
            for (int col = 0; col < kColumns; ++col) {
                fnd::Ref<UILabel> cell;
                if (!pool.empty()) {
                    cell = pool.back();
                    pool.pop_back();
                } else {
                    cell = fnd::make<UILabel>();
                    cell->initWithFrame(CGRectZero);
                    ++made;
                }
                cell->setText(std::to_string(row) + "," + std::to_string(col));
                cell->setFrame(CGRectMake(col * w, row * kRowHeight, w, kRowHeight));
                addSubview(cell.get());
                visible[row].push_back(cell);
            }
        }
    }
};

TEST_F(ScrollViewTest, PooledGridRecyclesCellsWhileScrolling) {
    auto grid = fnd::make<PooledGrid>();
    grid->initWithFrame(CGRectMake(0, 0, 300, 208));  // four rows tall
    grid->setContentSize({300, PooledGrid::kRows * PooledGrid::kRowHeight});
    window()->addSubview(grid.get());
    runUntilIdle();
    EXPECT_EQ(grid->made, 12);
    grid->setContentOffset({0, 104});  // two rows down: rows 2-5 show
    runUntilIdle();
    EXPECT_EQ(grid->visible.begin()->first, 2);
    EXPECT_EQ(grid->visible.rbegin()->first, 5);
    EXPECT_EQ(grid->made, 12) << "rows 4 and 5 reuse the cells of rows 0 and 1";
    EXPECT_EQ(grid->subviews().size(), 12u);
    drag({150, 200}, {150, 20}, 1.0);  // the finger moves the rows up by 180
    EXPECT_EQ(grid->contentOffset().y, 284);
    EXPECT_LE(grid->made, 15);  // at most one partly shown extra row
    EXPECT_EQ(frameInWindow(grid->visible.begin()->second.front().get()).origin.y,
              grid->visible.begin()->first * PooledGrid::kRowHeight - 284);
}

}  // namespace
