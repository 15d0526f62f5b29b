// Scroll views driven by injected drags on the virtual clock, and a pooled grid that
// recycles its cells while scrolling.
#include <map>
#include <set>

#include "Platform/UIKit/Containers/UITableView.h"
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

// The view at (400 x 300) is scrolled, then its content or its own size changes: an offset the
// new sizes leave past the content's ends comes back inside them (at once, with one didScroll),
// one still inside stays where it was.
TEST_F(ScrollViewTest, AnOffsetLeftPastTheEndsBySmallerContentOrALargerViewComesBackInside) {
    struct Case {
        const char* name;
        CGSize content;
        CGPoint offset;
        UIEdgeInsets inset;
        CGSize newContent;  // zero: unchanged
        CGSize newView;     // zero: unchanged
        CGPoint expected;
    };
    const UIEdgeInsets none{};
    // clang-format off
    const Case cases[] = {
        {"content shrinks below the end", {400, 3000}, {0, 2700}, none, {400, 1000}, {}, {0, 700}},
        {"content shrinks to less than the view", {400, 3000}, {0, 2700}, none, {400, 200}, {},
         {0, 0}},
        {"content shrinks sideways", {2000, 300}, {1600, 0}, none, {900, 300}, {}, {500, 0}},
        {"the view grows taller", {400, 3000}, {0, 2700}, none, {}, {400, 900}, {0, 2100}},
        {"the view grows wider and taller", {2000, 3000}, {1600, 2700}, none, {}, {1920, 1017},
         {80, 1983}},
        {"the view grows past all the content", {400, 800}, {0, 500}, none, {}, {400, 1000},
         {0, 0}},
        {"the inset's room is kept", {400, 1000}, {0, 700}, {20, 0, 30, 0}, {400, 500}, {},
         {0, 230}},
        {"content grows: the offset stays", {400, 1000}, {0, 700}, none, {400, 3000}, {},
         {0, 700}},
        {"content shrinks but still holds the offset", {400, 3000}, {0, 500}, none, {400, 1000},
         {}, {0, 500}},
        {"the view shrinks: the offset stays", {400, 3000}, {0, 2700}, none, {}, {400, 200},
         {0, 2700}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = fnd::make<UIScrollView>();
        view->initWithFrame(CGRectMake(0, 0, 400, 300));
        view->setContentInset(c.inset);
        view->setContentSize(c.content);
        view->setContentOffset(c.offset);
        auto heard = fnd::make<ScrollDelegateLog>();
        view->setDelegate(heard.get());
        window()->addSubview(view.get());
        if (c.newContent.width > 0) view->setContentSize(c.newContent);
        if (c.newView.width > 0) view->setFrame({{0, 0}, c.newView});
        EXPECT_EQ(view->contentOffset(), c.expected);
        EXPECT_EQ(heard->scrolls, c.expected == c.offset ? 0 : 1);
        view->removeFromSuperview();
    }
}

// A table scrolled to its last rows, most of them deleted, and then made taller: rows still
// show, the last one at the foot.
TEST_F(ScrollViewTest, ATableScrolledToItsEndShowsRowsAfterADeleteAndAfterGrowing) {
    class Rows : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
    public:
        NSInteger count = 100;
        NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override { return count; }
        fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* t,
                                                                 NSIndexPath ip) override {
            return t->dequeueReusableCellWithIdentifierForIndexPath("row", ip);
        }
    };
    auto rows = fnd::make<Rows>();
    auto table = fnd::make<UITableView>();
    table->initWithFrameStyle(CGRectMake(0, 0, 400, 440), UITableViewStylePlain);
    table->registerClassForCellReuseIdentifier<UITableViewCell>("row");
    table->setDataSource(rows.get());
    table->setDelegate(rows.get());
    window()->addSubview(table.get());
    table->layoutIfNeeded();
    table->setContentOffset({0, 100 * 44 - 440});  // the end
    table->layoutIfNeeded();
    const auto rowsShown = [&] {
        int shown = 0;
        for (const auto& v : table->subviews())
            if (dynamic_cast<UITableViewCell*>(v.get()) && !v->isHidden() &&
                CGRectIntersectsRect(v->frame(), table->bounds()))
                ++shown;
        return shown;
    };
    ASSERT_EQ(rowsShown(), 10);
    rows->count = 30;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentOffset(), CGPointMake(0, 30 * 44 - 440));
    EXPECT_EQ(rowsShown(), 10);
    table->setFrame(CGRectMake(0, 0, 400, 880));
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentOffset(), CGPointMake(0, 30 * 44 - 880));
    EXPECT_EQ(rowsShown(), 20);
}

}  // namespace
