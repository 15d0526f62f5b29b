// The website grid on the UI harness: the two-column placement, cells kept, hidden and remade
// between pages, taps and select-all as the list manager hears them, the long press, the
// labels of a site without a name and after an edit.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/ListView.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

// What the grid told the list manager.
class GridRecorder : public NSObject, public ListViewProtocol {
public:
    void cellSelectedTotalCount(int64_t position, int64_t count) override {
        selections.emplace_back(position, count);
    }
    void selectedAll(bool all) override { alls.push_back(all); }
    void longPressedCell(int64_t position) override { presses.push_back(position); }
    std::vector<std::pair<int64_t, int64_t>> selections;
    std::vector<bool> alls;
    std::vector<int64_t> presses;
};

std::vector<fnd::Ref<ListData>> gridSites(size_t n) {
    std::vector<fnd::Ref<ListData>> list;
    for (size_t i = 0; i < n; ++i) {
        auto site = fnd::make<ListData>();
        site->name = "Site " + std::to_string(i);
        site->url = "www.site" + std::to_string(i) + ".com";
        list.push_back(site);
    }
    return list;
}

class WebsiteGrid : public CloudWidgetTestCase {
protected:
    static constexpr CGFloat kGridWidth = 1000;

    // Laid out first, as on the list manager, so the cells are placed from its width.
    void SetUp() override {
        CloudWidgetTestCase::SetUp();
        grid = fnd::make<ListView>();
        grid->init();
        grid->setFrame(CGRectMake(0, 0, kGridWidth, 600));
        grid->setDelegate(recorder.get());
        m_root->view()->addSubview(grid.get());
        runUntilIdle();
    }
    void TearDown() override {
        grid = nullptr;
        CloudWidgetTestCase::TearDown();
    }
    std::vector<ListCell*> shownCells() {
        std::vector<ListCell*> shown;
        for (const auto& cell : grid->cellArr())
            if (!cell->isHidden()) shown.push_back(cell.get());
        return shown;
    }

    fnd::Ref<GridRecorder> recorder = fnd::make<GridRecorder>();
    fnd::Ref<ListView> grid;
};

TEST_F(WebsiteGrid, PlacesTwoColumnsCentredInTheRecordedWidth) {
    grid->setDataList(gridSites(5));
    ASSERT_EQ(grid->cellArr().size(), 5u);
    const CGFloat left = (kGridWidth - 2 * ListView::kCellWidth - grid->hSpace()) / 2;
    const CGFloat right = left + ListView::kCellWidth + grid->hSpace();
    const CGFloat row = grid->vSpace() + ListView::kCellHeight;
    const CGPoint expected[] = {
        {left, 20}, {right, 20}, {left, 20 + row}, {right, 20 + row}, {left, 20 + 2 * row}};
    for (size_t i = 0; i < 5; ++i) {
        ListCell* cell = grid->cellArr()[i].get();
        EXPECT_EQ(cell->tag(), static_cast<NSInteger>(i));
        EXPECT_EQ(cell->frame().origin.x, expected[i].x) << i;
        EXPECT_EQ(cell->frame().origin.y, expected[i].y) << i;
        EXPECT_EQ(cell->frame().size.width, ListView::kCellWidth);
        EXPECT_EQ(cell->frame().size.height, ListView::kCellHeight);
        EXPECT_EQ(cell->websiteNameLbl()->text(), "Site " + std::to_string(i));
    }
    grid->setDataList(gridSites(16));
    const CGRect last = grid->cellArr().back()->frame();
    EXPECT_EQ(last.origin.y + last.size.height, 512) << "a full page is 512 high";
}

TEST_F(WebsiteGrid, KeepsHidesAndRemakesCellsBetweenPages) {
    grid->setDataList(gridSites(16));
    const ListCell* first = grid->cellArr().front().get();
    grid->cellArr()[7]->setSelected(true);
    grid->cellArr()[2]->setSelected(true);

    grid->setDataList(gridSites(5));
    EXPECT_EQ(grid->cellArr().size(), 16u);
    EXPECT_EQ(grid->cellArr().front().get(), first) << "kept";
    EXPECT_EQ(shownCells().size(), 5u);
    EXPECT_FALSE(grid->cellArr()[2]->bSelected()) << "a shown cell starts deselected";
    EXPECT_TRUE(grid->cellArr()[7]->bSelected()) << "a hidden one keeps its selection";
    EXPECT_TRUE(grid->getSelectedIndexArr().empty());

    grid->setDataList(gridSites(16));
    EXPECT_EQ(grid->cellArr().size(), 16u);
    EXPECT_EQ(shownCells().size(), 16u);

    grid->setDataList(gridSites(3));
    grid->setDataList(gridSites(5));
    EXPECT_EQ(shownCells().size(), 5u) << "five of the sixteen again";

    recorder->selections.clear();
    grid->setDataList({});
    EXPECT_TRUE(shownCells().empty());
    EXPECT_EQ(recorder->selections, (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
}

TEST_F(WebsiteGrid, ALargerPageRemakesTheCells) {
    grid->setDataList(gridSites(5));
    const ListCell* before = grid->cellArr().front().get();
    grid->setDataList(gridSites(16));
    ASSERT_EQ(grid->cellArr().size(), 16u);
    EXPECT_NE(grid->cellArr().front().get(), before);
    EXPECT_EQ(grid->subviews().size(), 16u) << "the old five left the grid";
}

TEST_F(WebsiteGrid, SelectAllCountsOnlyTheShownCells) {
    grid->setDataList(gridSites(16));
    grid->setDataList(gridSites(5));
    grid->selectAll(true);
    for (const auto& cell : grid->cellArr()) EXPECT_TRUE(cell->bSelected());
    EXPECT_EQ(grid->getSelectedIndexArr(), (std::vector<int64_t>{0, 1, 2, 3, 4}));

    recorder->selections.clear();
    tap(grid->cellArr()[3].get());
    tap(grid->cellArr()[3].get());
    EXPECT_EQ(recorder->selections, (std::vector<std::pair<int64_t, int64_t>>{{3, 4}, {3, 5}}));
    EXPECT_EQ(recorder->alls, (std::vector<bool>{false, true}));
}

TEST_F(WebsiteGrid, TappingEveryCellOfAFullPageSelectsAll) {
    grid->setDataList(gridSites(16));
    for (const auto& cell : grid->cellArr()) tap(cell.get());
    ASSERT_EQ(recorder->alls.size(), 16u);
    EXPECT_EQ(std::count(recorder->alls.begin(), recorder->alls.end(), true), 1);
    EXPECT_TRUE(recorder->alls.back());
    EXPECT_EQ(recorder->selections.back(), (std::pair<int64_t, int64_t>{15, 16}));
    EXPECT_EQ(grid->cellArr()[0]->bkImgView()->image(), grid->cellArr()[15]->bkImgView()->image());

    tap(grid->cellArr()[9].get());
    EXPECT_FALSE(recorder->alls.back());
    EXPECT_EQ(recorder->selections.back(), (std::pair<int64_t, int64_t>{9, 15}));
    EXPECT_NE(grid->cellArr()[9]->bkImgView()->image(), grid->cellArr()[0]->bkImgView()->image());
}

TEST_F(WebsiteGrid, AOneSecondPressReportsTheCellAndLeavesItsSelection) {
    grid->setDataList(gridSites(4));
    longPress(grid->cellArr()[2].get(), ListCell::kLongPressSeconds + 0.1);
    EXPECT_EQ(recorder->presses, (std::vector<int64_t>{2}));
    EXPECT_FALSE(grid->cellArr()[2]->bSelected());

    longPress(grid->cellArr()[1].get(), ListCell::kLongPressSeconds / 2);
    EXPECT_EQ(recorder->presses.size(), 1u) << "too short for a long press";
    EXPECT_TRUE(grid->cellArr()[1]->bSelected()) << "a short press is a tap";
}

TEST_F(WebsiteGrid, ASiteWithoutANameGivesTheUrlTheWidth) {
    auto list = gridSites(2);
    list[1]->name = "";
    grid->setDataList(list);
    const ListCell* bare = grid->cellArr()[1].get();
    const CGRect url = bare->websiteUrlLbl()->frame();
    EXPECT_EQ(url.origin.x, ListCell::kLabelInset);
    EXPECT_EQ(url.origin.x + url.size.width, ListView::kCellWidth);
    EXPECT_EQ(bare->websiteNameLbl()->text(), "");

    const ListCell* named = grid->cellArr()[0].get();
    const CGRect name = named->websiteNameLbl()->frame();
    EXPECT_EQ(name.size.width, ListView::kCellWidth / 4);
    EXPECT_EQ(named->websiteUrlLbl()->frame().origin.x, name.size.width + ListCell::kLabelInset);
    EXPECT_EQ(named->websiteUrlLbl()->frame().origin.x + named->websiteUrlLbl()->frame().size.width,
              ListView::kCellWidth);
}

TEST_F(WebsiteGrid, AnEditShowsTheNewTextsInTheOldFrames) {
    grid->setDataList(gridSites(3));
    const ListCell* cell = grid->cellArr()[1].get();
    const CGRect nameFrame = cell->websiteNameLbl()->frame();
    const CGRect urlFrame = cell->websiteUrlLbl()->frame();
    grid->refreshAfterEditNewUrlNewName("www.site1.com", "www.renamed.org", "");
    EXPECT_EQ(cell->websiteUrlLbl()->text(), "www.renamed.org");
    EXPECT_EQ(cell->websiteNameLbl()->text(), "");
    EXPECT_EQ(cell->websiteNameLbl()->frame(), nameFrame);
    EXPECT_EQ(cell->websiteUrlLbl()->frame(), urlFrame);
    grid->refreshAfterEditNewUrlNewName("www.unknown.com", "x.com", "X");
    EXPECT_EQ(grid->cellArr()[0]->websiteUrlLbl()->text(), "www.site0.com");
}

// Cells made before the grid had a size would sit left of the screen for good: the grid places
// them once it knows its width.
TEST_F(WebsiteGrid, CellsMadeBeforeTheFirstLayoutArePlacedByIt) {
    auto early = fnd::make<ListView>();
    early->init();
    early->setDataList(gridSites(2));
    EXPECT_LT(early->cellArr()[0]->frame().origin.x, 0);
    early->setFrame(CGRectMake(0, 0, kGridWidth, 600));
    m_root->view()->addSubview(early.get());
    runUntilIdle();
    const CGFloat left = (kGridWidth - 2 * ListView::kCellWidth - early->hSpace()) / 2;
    EXPECT_EQ(early->cellArr()[0]->frame().origin.x, left);
    EXPECT_EQ(early->cellArr()[1]->frame().origin.x, left + ListView::kCellWidth + early->hSpace());
    EXPECT_EQ(early->cellArr()[1]->frame().origin.y, ListView::kMarginTop);
}

}  // namespace
