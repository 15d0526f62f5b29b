// The paged strip: visible pages, recycling of page cells, and page reports only after a drag.
#include "KitTestCase.h"
#include "Library/LibOcCustom/PageScrollView.h"

namespace {

using kit::test::KitTestCase;

// Pages of one cell the size of the strip, like the account cards.
class CardSource : public NSObject, public PageScrollViewDataSource, public PageScrollViewDelegate {
public:
    double pages = 3;
    bool answersRows = true;
    int made = 0, asked = 0;
    std::vector<uint64_t> reports;

    std::optional<double> pageScrollViewNumOfPages(PageScrollView*) override { return pages; }
    std::optional<double> pageScrollViewWidthWithPageIndex(PageScrollView*, uint64_t) override {
        return 500;
    }
    std::optional<double> pageScrollViewHightWithPageIndex(PageScrollView*, uint64_t) override {
        return 300;
    }
    std::optional<double> pageScrollViewRowNummWithPageIndex(PageScrollView*, uint64_t) override {
        if (!answersRows) return {};
        return 1.9;  // truncated to one row
    }
    std::optional<double> pageScrollViewColumnNumWithPageIndexRowIndex(PageScrollView*, uint64_t,
                                                                       uint64_t) override {
        return 1;
    }
    fnd::Ref<UIExtView> pageScrollViewExtViewWithPageIndexRowIndexColumnIndex(PageScrollView* pager,
                                                                              uint64_t, uint64_t,
                                                                              uint64_t) override {
        ++asked;
        fnd::Ref<UIExtView> cell = pager->dequeueReusableCellWithIdentifier("card");
        if (!cell) {
            cell = fnd::make<UIExtView>();
            cell->initWithReuseIdentifier("card");
            ++made;
        }
        return cell;
    }
    void pageScrollViewCurrentShowPage(PageScrollView*, uint64_t page) override {
        reports.push_back(page);
    }
};

class PageScrollViewTest : public KitTestCase {
protected:
    fnd::Ref<CardSource> source = fnd::make<CardSource>();
    fnd::Ref<PageScrollView> pager = fnd::make<PageScrollView>();

    void SetUp() override {
        KitTestCase::SetUp();
        pager->initWithFrame(CGRectMake(100, 100, 500, 300));
        pager->setViewDataSource(source.get());
        pager->setViewDelegate(source.get());
        host()->addSubview(pager.get());
        pager->loadView();
        runUntilIdle();
    }
    void scrollTo(CGFloat x) {
        pager->setContentOffset({x, 0});
        runUntilIdle();
    }
};

TEST_F(PageScrollViewTest, VisiblePagesAndRecyclingOfPageCells) {
    EXPECT_EQ(pager->numberOfPages(), 3u);
    EXPECT_EQ(pager->contentSize(), CGSizeMake(1500, 300));
    struct Case {
        CGFloat offset;
        uint64_t start, end;
        size_t pages;
    };
    for (Case c : {Case{0, 0, 0, 1}, Case{250, 0, 1, 2}, Case{500, 1, 1, 1}}) {
        scrollTo(c.offset);
        EXPECT_EQ(pager->startIndex(), c.start) << c.offset;
        EXPECT_EQ(pager->endIndex(), c.end) << c.offset;
        EXPECT_EQ(pager->pagesOnScreen(), c.pages) << c.offset;
    }
    EXPECT_FALSE(pager->cellAtPageIndexRowIndexColumnIndex(0, 0, 0));
    ASSERT_TRUE(pager->cellAtPageIndexRowIndexColumnIndex(1, 0, 0));
    EXPECT_EQ(pager->cellAtPageIndexRowIndexColumnIndex(1, 0, 0)->frame(),
              CGRectMake(500, 0, 500, 300));
    EXPECT_EQ(pager->pooledCount("card"), 1u) << "page 0's card waits for reuse";
    EXPECT_EQ(source->made, 2);
    scrollTo(1000);
    EXPECT_EQ(source->made, 2) << "page 2 takes the pooled card";
    EXPECT_TRUE(source->reports.empty()) << "nothing dragged yet";

    const int before = source->asked;
    pager->loadView();
    runUntilIdle();
    EXPECT_EQ(source->asked, before + 1) << "the visible card is asked again";
}

TEST_F(PageScrollViewTest, ReportsThePageOnlyAfterADragComesToRest) {
    pager->showWithPageIndex(2);
    runUntilIdle();
    EXPECT_EQ(pager->contentOffset().x, 1000);
    EXPECT_TRUE(source->reports.empty()) << "a jump by code is not reported";
    pager->showWithPageIndex(3);  // the page count: no move
    EXPECT_EQ(pager->contentOffset().x, 1000);

    pager->showWithPageIndex(0);
    runUntilIdle();
    drag({500, 250}, {200, 250}, 0.3);
    advance(2.0);
    runUntilIdle();
    EXPECT_EQ(pager->contentOffset().x, 500);
    ASSERT_FALSE(source->reports.empty());
    EXPECT_EQ(source->reports.back(), 1u);
}

TEST_F(PageScrollViewTest, DataSourceWithoutRowCountGetsNoCells) {
    source->answersRows = false;
    pager->loadView();
    runUntilIdle();
    EXPECT_EQ(pager->pagesOnScreen(), 0u);
    EXPECT_FALSE(pager->cellAtPageIndexRowIndexColumnIndex(0, 0, 0));
}

}  // namespace
