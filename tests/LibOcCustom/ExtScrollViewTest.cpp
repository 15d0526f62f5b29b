// The reusable-cell grid: line origins, visible lines, recycling through the pools, reloads and
// its own hit-testing of touched cells, in both scroll types.
#include <map>

#include "KitTestCase.h"
#include "Library/LibOcCustom/UIExtScrollView.h"

namespace {

using kit::test::KitTestCase;

class LabelCell : public UIExtView {
public:
    fnd::Ref<UILabel> label = fnd::make<UILabel>();
    UIView* initWithFrame(CGRect frame) override {
        UIExtView::initWithFrame(frame);
        label->initWithFrame(CGRectMake(0, 0, 90, 30));
        addSubview(label.get());
        return this;
    }
};

// Rows × columns of labelled cells; counts every cell it had to make.
class GridSource : public NSObject,
                   public UIExtScrollViewDataSource,
                   public UIExtScrollViewDelegate {
public:
    uint64_t rows = 10, columns = 1;
    double rowHeight = 50, columnWidth = 100;
    int made = 0, reused = 0;
    std::vector<std::pair<uint64_t, uint64_t>> selected;

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return columns; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override { return rows; }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t r,
                                                     uint64_t c) override {
        fnd::Ref<UIExtView> cell = grid->dequeueReusableCellWithIdentifier("labelCell");
        if (cell) {
            ++reused;
        } else {
            cell = fnd::make<LabelCell>();
            cell->initWithReuseIdentifier("labelCell");
            ++made;
        }
        static_cast<LabelCell*>(cell.get())
            ->label->setText(std::to_string(r) + "," + std::to_string(c));
        return cell;
    }
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView*, uint64_t r, uint64_t c) override {
        selected.emplace_back(r, c);
    }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override {
        return columnWidth;
    }
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return rowHeight;
    }
};

// A footer after the last line, counting how often it is asked for.
class FooterSource : public NSObject,
                     public UIExtScrollViewExtViewDataSource,
                     public UIExtScrollViewExtViewDelegate {
public:
    int asked = 0;
    fnd::Ref<UIView> extScrollViewExtViewWithScrollType(UIExtScrollView*, int64_t) override {
        ++asked;
        auto footer = fnd::make<UIExtView>();
        footer->initWithFrame(CGRectZero);
        return footer;
    }
    double extScrollViewWidthForExtViewWithScrollType(UIExtScrollView*, int64_t) override {
        return 200;
    }
    double extScrollViewHeightForExtViewWithScrollType(UIExtScrollView*, int64_t) override {
        return 40;
    }
};

class ExtScrollViewTest : public KitTestCase {
protected:
    fnd::Ref<GridSource> source = fnd::make<GridSource>();
    fnd::Ref<UIExtScrollView> grid = fnd::make<UIExtScrollView>();

    void load(CGRect frame, int64_t type, uint64_t margin, uint64_t separator, uint64_t rowspace) {
        grid->initWithFrame(frame);
        grid->setScrollType(type);
        grid->setDistanceToBounds(margin);
        grid->setSeparator(separator);
        grid->setRowspace(rowspace);
        grid->setViewDataSource(source.get());
        grid->setViewDelegate(source.get());
        host()->addSubview(grid.get());
        grid->loadView();
        runUntilIdle();
    }
    void scrollTo(CGPoint offset) {
        grid->setContentOffset(offset);
        runUntilIdle();
    }
    std::string textAt(uint64_t key) {
        auto* cell = dynamic_cast<LabelCell*>(grid->viewAtIndex(key));
        return cell ? cell->label->text() : "none";
    }
};

TEST_F(ExtScrollViewTest, VerticalListOriginsVisibleLinesAndRecycling) {
    load(CGRectMake(0, 0, 300, 120), 0, 0, 0, 2);
    std::vector<float> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(52.0f * i);
    EXPECT_EQ(grid->originPointList(), expected);
    EXPECT_EQ(grid->contentSize().height, 520);
    EXPECT_EQ(grid->startIndex(), 0u);
    EXPECT_EQ(grid->endIndex(), 2u);
    EXPECT_EQ(grid->onScreenCount(), 3u);
    EXPECT_EQ(grid->viewAtIndex(1)->frame(), CGRectMake(0, 52, 100, 50));

    scrollTo({0, 104});
    EXPECT_EQ(grid->startIndex(), 2u);
    EXPECT_EQ(grid->endIndex(), 4u);
    EXPECT_EQ(textAt(0), "none") << "scrolled out";
    EXPECT_EQ(textAt(4), "4,0");
    EXPECT_EQ(source->made, 3);
    EXPECT_EQ(source->reused, 2) << "rows 3 and 4 take the cells of rows 0 and 1";

    struct Case {
        CGFloat offset;
        uint64_t start;
    };
    for (Case c : {Case{52, 1}, Case{51.9, 0}, Case{-40, 0}}) {
        scrollTo({0, c.offset});
        EXPECT_EQ(grid->startIndex(), c.start) << "offset " << c.offset;
    }
    // Walk to the end: the live cells stay bounded by what is visible.
    for (CGFloat y = 0; y <= 400; y += 20) {
        scrollTo({0, y});
        EXPECT_LE(grid->onScreenCount(), 4u);
    }
    EXPECT_LE(source->made, 4);
}

TEST_F(ExtScrollViewTest, LoadViewRebindsEveryVisibleCellWhileReloadDataOnlyResizes) {
    load(CGRectMake(0, 0, 300, 200), 0, 0, 0, 2);
    scrollTo({0, 300});
    source->rows = 3;
    grid->reloadData();
    EXPECT_EQ(grid->contentSize().height, 156);
    EXPECT_EQ(textAt(6), "6,0") << "reloadData leaves the cells as they are";
    scrollTo({0, 0});
    grid->loadView();
    runUntilIdle();
    EXPECT_EQ(grid->onScreenCount(), 3u);
    for (uint64_t r = 0; r < 3; ++r) EXPECT_EQ(textAt(r), std::to_string(r) + ",0");
    EXPECT_EQ(textAt(6), "none");

    source->rows = 0;
    grid->loadView();
    runUntilIdle();
    EXPECT_EQ(grid->onScreenCount(), 0u);
    EXPECT_EQ(grid->pooledCount("labelCell"), static_cast<size_t>(source->made));
}

// A load (a resize that changes the line count does one) hands each item shown before it the
// cell it had: a popover anchored on a row's cell stays with that row.
TEST_F(ExtScrollViewTest, ALoadGivesEachShownItemTheCellItHad) {
    load(CGRectMake(0, 0, 300, 200), 0, 0, 0, 2);
    std::vector<UIExtView*> before;
    for (uint64_t key = 0; key < grid->onScreenCount(); ++key)
        before.push_back(grid->viewAtIndex(key));
    ASSERT_GT(before.size(), 2u);
    grid->loadView();
    runUntilIdle();
    for (uint64_t key = 0; key < before.size(); ++key)
        EXPECT_EQ(grid->viewAtIndex(key), before[key]) << "item " << key;
}

TEST_F(ExtScrollViewTest, ThreeColumnsAreHitTestedByTheirOwnRanges) {
    source->columns = 3;
    source->rows = 2;
    load(CGRectMake(0, 0, 330, 300), 0, 5, 5, 5);
    EXPECT_EQ(grid->viewAtIndex(0)->frame().origin.x, 5);
    EXPECT_EQ(grid->viewAtIndex(1)->frame().origin.x, 110);
    EXPECT_EQ(grid->viewAtIndex(2)->frame().origin.x, 215);
    EXPECT_EQ(grid->viewAtIndex(4)->frame(), CGRectMake(110, 60, 100, 50));
    struct Case {
        CGFloat x;
        std::vector<std::pair<uint64_t, uint64_t>> expected;
    };
    for (const Case& c : {Case{50, {{0, 0}}}, Case{150, {{0, 1}}}, Case{102, {}}}) {
        source->selected.clear();
        tapAt(grid->convertPointToView({c.x, 30}, nullptr));
        EXPECT_EQ(source->selected, c.expected) << "x " << c.x;
    }
}

// A row is chosen as a tap lifts; a drag or a swipe that starts on it (to scroll, or to close
// the panel the list is on) chooses nothing.
TEST_F(ExtScrollViewTest, ATapSelectsAndADragFromARowDoesNot) {
    source->rows = 30;
    load(CGRectMake(0, 0, 330, 300), 0, 5, 5, 5);
    const CGPoint row = grid->convertPointToView({50, 30}, nullptr);
    mouseDrag(row, {row.x + 120, row.y});
    drag(row, {row.x, row.y - 120}, 0.2);
    drag(row, {row.x + 150, row.y}, 0.2);
    runUntilIdle();
    EXPECT_EQ(source->selected, (std::vector<std::pair<uint64_t, uint64_t>>{}));
    grid->setContentOffset({0, 0});
    tapAt(row);
    EXPECT_EQ(source->selected, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}}));
}

TEST_F(ExtScrollViewTest, HorizontalGridLaysColumnsAlongXAndSelectsRowThenColumn) {
    source->rows = 2;
    source->columns = 20;
    source->rowHeight = 80;
    load(CGRectMake(0, 0, 330, 200), 1, 5, 5, 5);
    EXPECT_EQ(grid->contentSize(), CGSizeMake(5 + 20 * 100 + 19 * 5, 200));
    EXPECT_EQ(grid->endIndex(), 3u);
    EXPECT_EQ(grid->viewAtIndex(3)->frame(), CGRectMake(110, 90, 100, 80)) << "column 1, row 1";
    tapAt(grid->convertPointToView({150, 120}, nullptr));
    EXPECT_EQ(source->selected, (std::vector<std::pair<uint64_t, uint64_t>>{{1, 1}}));
    scrollTo({1000, 0});
    EXPECT_EQ(grid->startIndex(), 9u);
    EXPECT_EQ(textAt(2 * 9 + 1), "1,9");
    EXPECT_LE(grid->onScreenCount(), 10u);
    grid->gotoBottom();
    EXPECT_EQ(grid->contentOffset(), CGPointMake(2100 - 330, 0 + 0));
    snapshot("kit-grid-horizontal", grid.get());
}

TEST_F(ExtScrollViewTest, GridWithoutDelegateShowsNothingAndGotoBottomRespectsShortContent) {
    grid->initWithFrame(CGRectMake(0, 0, 300, 400));
    grid->setScrollType(0);
    grid->setViewDataSource(source.get());
    host()->addSubview(grid.get());
    grid->loadView();
    runUntilIdle();
    EXPECT_EQ(grid->onScreenCount(), 0u);
    grid->setViewDelegate(source.get());
    source->rows = 4;
    grid->loadView();
    runUntilIdle();
    grid->gotoBottom();
    EXPECT_EQ(grid->contentOffset().y, 0) << "content shorter than the grid";
    source->rows = 20;
    grid->loadView();
    runUntilIdle();
    grid->gotoBottom();
    EXPECT_EQ(grid->contentOffset().y, 1000 - 400);
    runUntilIdle();
    snapshot("kit-grid-vertical", grid.get());
}

TEST_F(ExtScrollViewTest, ExtensionViewFollowsTheLastLineCentredAcross) {
    auto footer = fnd::make<FooterSource>();
    source->rows = 3;
    grid->initWithFrame(CGRectMake(0, 0, 300, 400));
    grid->setScrollType(0);
    grid->setRowspace(2);
    grid->setExtViewType(1);
    grid->setViewDataSource(source.get());
    grid->setViewDelegate(source.get());
    host()->addSubview(grid.get());
    grid->loadView();
    runUntilIdle();
    EXPECT_EQ(grid->onScreenCount(), 0u) << "an extension type without its sources lays nothing";

    grid->setExtViewDataSource(footer.get());
    grid->setExtViewDelegate(footer.get());
    grid->loadView();
    runUntilIdle();
    EXPECT_EQ(grid->originPointList(), (std::vector<float>{0, 52, 104, 156}));
    EXPECT_EQ(grid->contentSize().height, 3 * 52 + 40 + 2);
    ASSERT_TRUE(grid->viewAtIndex(3));
    EXPECT_EQ(grid->viewAtIndex(3)->frame(), CGRectMake(50, 156, 200, 40));

    // Type 1: a column after the last one, centred down the strip.
    source->rows = 1;
    source->rowHeight = 80;
    grid->setScrollType(1);
    grid->setExtViewType(2);
    grid->setSeparator(5);
    source->columns = 3;
    grid->setFrame(CGRectMake(0, 0, 600, 400));
    grid->loadView();
    runUntilIdle();
    EXPECT_EQ(grid->contentSize().width, 3 * 100 + 2 * 5 + 5 + 200);
    ASSERT_TRUE(grid->viewAtIndex(3));
    EXPECT_EQ(grid->viewAtIndex(3)->frame(), CGRectMake(315, 180, 200, 40));

    source->rows = 0;
    const int asked = footer->asked;
    grid->loadView();
    runUntilIdle();
    EXPECT_EQ(grid->onScreenCount(), 0u) << "no lines, no footer";
    EXPECT_EQ(footer->asked, asked);
}

TEST_F(ExtScrollViewTest, CellsPoolUnderTheirOwnIdentifier) {
    auto plain = fnd::make<UIExtView>();
    plain->initWithFrame(CGRectZero);
    EXPECT_EQ(plain->m_ReuseIdentifier(), "m_ReuseIdentifier");
    EXPECT_EQ(UIExtView::Identifier(), "m_ReuseIdentifier");
    load(CGRectMake(0, 0, 300, 120), 0, 0, 0, 0);
    grid->loadView();
    EXPECT_EQ(grid->pooledCount("labelCell"), 3u);
    EXPECT_FALSE(grid->dequeueReusableCellWithIdentifier("m_ReuseIdentifier"));
    EXPECT_TRUE(grid->dequeueReusableCellWithIdentifier("labelCell"));
    EXPECT_EQ(grid->pooledCount("labelCell"), 2u);
}

}  // namespace
