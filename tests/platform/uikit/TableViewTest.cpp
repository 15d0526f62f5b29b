// Table view: only visible rows get cells, scrolled-out cells are reused, selection by touch
// follows the delegate, grouped sections and headers place rows.
#include <map>

#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class RosterTable : public UITableViewController {
public:
    int made = 0;
    std::vector<std::string> log;
    std::optional<NSIndexPath> refuse;
    std::optional<NSInteger> numberOfSectionsInTableView(UITableView*) override { return 2; }
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger s) override {
        return s == 0 ? 3 : 100;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(UITableView*,
                                                                NSInteger s) override {
        return s == 0 ? "Teachers" : "Students";
    }
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* tv,
                                                             NSIndexPath ip) override {
        auto cell = tv->dequeueReusableCellWithIdentifier("member");
        if (!cell) {
            ++made;
            cell = fnd::make<UITableViewCell>();
            cell->initWithStyleReuseIdentifier(UITableViewCellStyleValue1, "member");
        }
        cell->textLabel()->setText("Member " + std::to_string(ip.section()) + "." +
                                   std::to_string(ip.row()));
        return cell;
    }
    std::optional<std::optional<NSIndexPath>> tableViewWillSelectRowAtIndexPath(
        UITableView*, NSIndexPath ip) override {
        if (refuse && *refuse == ip) return std::optional<NSIndexPath>{};
        return std::nullopt;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath ip) override {
        log.push_back("select " + std::to_string(ip.row()));
    }
    void tableViewDidDeselectRowAtIndexPath(UITableView*, NSIndexPath ip) override {
        log.push_back("deselect " + std::to_string(ip.row()));
    }
};

class TableViewTest : public UITestCase {};

TEST_F(TableViewTest, PlacesVisibleRowsReusesCellsAndSelectsByTouch) {
    auto roster = fnd::make<RosterTable>();
    roster->initWithStyle(UITableViewStyleGrouped);
    uik::setRootViewController(window(), roster.get());
    runUntilIdle();
    UITableView* tv = roster->tableView();
    EXPECT_EQ(tv->numberOfRowsInSection(1), 100);
    // 35-pt gap, 28-pt header, three rows; then the next section the same way.
    EXPECT_EQ(tv->rectForRowAtIndexPath({0, 0}), CGRectMake(0, 63, 1024, 44));
    EXPECT_EQ(tv->rectForRowAtIndexPath({1, 0}), CGRectMake(0, 63 + 3 * 44 + 63, 1024, 44));
    EXPECT_EQ(tv->contentSize().height, 63 + 3 * 44 + 63 + 100 * 44);
    const size_t visible = tv->visibleCells().size();
    EXPECT_EQ(static_cast<size_t>(roster->made), visible);
    snapshot("table-grouped");

    tv->setContentOffset({0, 2000});
    runUntilIdle();
    tv->setContentOffset({0, 3000});
    runUntilIdle();
    EXPECT_LE(roster->made,
              19);  // one screenful (768 / 44, partly shown rows at both ends), reused after
    const int made = roster->made;
    EXPECT_EQ(tv->cellForRowAtIndexPath({0, 0}), nullptr);
    const auto rows = tv->indexPathsForVisibleRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(tv->indexPathForRowAtPoint({10, 3000 + 1}), rows.front());

    tv->setContentOffset({0, 0});
    runUntilIdle();
    EXPECT_EQ(roster->made, made);
    tap(tv->cellForRowAtIndexPath({0, 1}));
    tap(tv->cellForRowAtIndexPath({0, 2}));
    roster->refuse = NSIndexPath{0, 0};
    tap(tv->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(roster->log, (std::vector<std::string>{"select 1", "deselect 1", "select 2"}));
    EXPECT_EQ(tv->indexPathForSelectedRow(), (NSIndexPath{0, 2}));
    EXPECT_TRUE(tv->cellForRowAtIndexPath({0, 2})->isSelected());

    // Appearing again clears the selection.
    roster->beginAppearanceTransition(false, false);
    roster->endAppearanceTransition();
    roster->beginAppearanceTransition(true, false);
    roster->endAppearanceTransition();
    EXPECT_TRUE(tv->indexPathsForSelectedRows().empty());
}

// A reload hands each row shown before it the cell it had: what points at a row's cell (a
// popover's anchor) stays with that row.
TEST_F(TableViewTest, AReloadGivesEachShownRowTheCellItHad) {
    auto roster = fnd::make<RosterTable>();
    roster->initWithStyle(UITableViewStylePlain);
    uik::setRootViewController(window(), roster.get());
    runUntilIdle();
    UITableView* tv = roster->tableView();
    std::map<NSIndexPath, UITableViewCell*> before;
    for (const NSIndexPath ip : tv->indexPathsForVisibleRows())
        before[ip] = tv->cellForRowAtIndexPath(ip);
    ASSERT_GT(before.size(), 2u);
    tv->reloadData();
    runUntilIdle();
    for (const auto& [ip, cell] : before)
        EXPECT_EQ(tv->cellForRowAtIndexPath(ip), cell) << ip.section() << "." << ip.row();
}

}  // namespace
