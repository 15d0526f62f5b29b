#include "tests/Options/OptionsUITest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Controllers/UINavigationBar.h"
#include "Platform/UIKit/Controllers/UIPopoverController.h"

namespace options_test {

void OptionsUITest::SetUp() {
    UITestCase::SetUp();
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    TopView::setSuperView(window());
    RegisterOptionsStoryboard();
    classroom = Classroom::create(fnd::AppPaths::documents());
    classroom->setLocalAddressForStart(kTeacherAddress);
    classroom->loadOrvPreferences();  // no config.xml yet: the first-run values
}

void OptionsUITest::TearDown() {
    m_pageNavigation = nullptr;
    phoneNavigation = nullptr;
    console = nullptr;
    runUntilIdle();
    classroom = nullptr;
    uik::StoryboardRegistry::removeAllForTesting();
    TopView::setSuperView(nullptr);
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    UITestCase::TearDown();
}

void OptionsUITest::usePhone() {
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
}

MainViewController& OptionsUITest::showConsole() {
    console = fnd::make<MainViewController>(classroom.get());
    UIView* shown = console->view();
    if (UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPhone) {
        phoneNavigation = fnd::make<UINavigationController>();
        phoneNavigation->initWithRootViewController(console.get());
        phoneNavigation->setNavigationBarHidden(true);
        shown = phoneNavigation->view();
    }
    shown->setFrame(window()->bounds());
    window()->addSubview(shown);
    runUntilIdle();
    return *console;
}

OptionsMasterViewController* OptionsUITest::openOptionsFromSettingsMenu() {
    BaseButton* settings = console->headerButtons().back();
    tap(settings);
    runUntilIdle();
    MainSettingViewController* menu = nullptr;
    if (UIPopoverController* popover = console->settingPopover())
        menu = dynamic_cast<MainSettingViewController*>(popover->contentViewController());
    else
        menu = dynamic_cast<MainSettingViewController*>(console->presentedViewController());
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    const auto& rows = menu->rows();
    const auto options =
        std::find_if(rows.begin(), rows.end(), [](const SettingRow& r) { return r.type == 5; });
    EXPECT_NE(options, rows.end());
    tapRow(menu->tableView(), 0, options - rows.begin());
    runUntilIdle();
    if (phoneNavigation)
        return dynamic_cast<OptionsMasterViewController*>(phoneNavigation->topViewController());
    OptionsMainViewController* frame = console->optionsMainViewController();
    return frame ? frame->masterViewController() : nullptr;
}

void OptionsUITest::tapListBack(OptionsMasterViewController* master) {
    UINavigationController* navigation = master->navigationController();
    ASSERT_NE(navigation, nullptr);
    UINavigationBar* bar = navigation->navigationBar();
    UIButton* back = find<UIButton>(
        [&](UIButton* b) {
            return b != bar->backButton() && b->titleForState(UIControlStateNormal) == "Back";
        },
        bar);
    ASSERT_NE(back, nullptr) << dumpTree(bar);
    ASSERT_TRUE(isVisible(back)) << dumpTree(bar);
    tap(back);
    runUntilIdle();
}

void OptionsUITest::tapNavigationBack(UINavigationController* navigation) {
    ASSERT_NE(navigation, nullptr);
    UIButton* back = navigation->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(isVisible(back));
    tap(back);
    runUntilIdle();
}

UITableViewCell* OptionsUITest::cellAt(UITableView* table, NSInteger section, NSInteger row) {
    const auto path = NSIndexPath::indexPathForRowInSection(row, section);
    table->scrollToRowAtIndexPathAtScrollPositionAnimated(path, UITableViewScrollPositionNone,
                                                          false);
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath(path);
}

void OptionsUITest::tapRow(UITableView* table, NSInteger section, NSInteger row) {
    UITableViewCell* cell = cellAt(table, section, row);
    ASSERT_NE(cell, nullptr) << "row " << section << "." << row;
    // Left of the accessory, so a switch row is tapped on its text.
    tap(cell, CGPoint{40, cell->bounds().size.height / 2});
    runUntilIdle();
}

UISwitch* OptionsUITest::switchAt(UITableViewController* page, NSInteger section, NSInteger row) {
    UITableViewCell* cell = cellAt(page->tableView(), section, row);
    return cell ? dynamic_cast<UISwitch*>(cell->accessoryView()) : nullptr;
}

std::string OptionsUITest::detailAt(UITableViewController* page, NSInteger section, NSInteger row) {
    UITableViewCell* cell = cellAt(page->tableView(), section, row);
    return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : std::string();
}

bool OptionsUITest::markedAt(UITableViewController* page, NSInteger section, NSInteger row) {
    UITableViewCell* cell = cellAt(page->tableView(), section, row);
    return cell && cell->accessoryType() == UITableViewCellAccessoryCheckmark;
}

void OptionsUITest::retype(UITextField* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    tap(field);
    ASSERT_TRUE(field->isFirstResponder());
    pressBackspace(static_cast<int>(field->text().size()));
    typeText(text);
    runUntilIdle();
}

void OptionsUITest::turnPickerTo(UIPickerView* picker, NSInteger row) {
    ASSERT_NE(picker, nullptr);
    UIScrollView* column = picker->columnAtIndex(0);
    ASSERT_NE(column, nullptr);
    const CGFloat h = picker->rowHeightForComponent(0);
    const CGRect frame = frameInWindow(column);
    const CGPoint start{CGRectGetMidX(frame), CGRectGetMidY(frame)};
    for (int turn = 0; turn < 12 && picker->selectedRowInComponent(0) != row; ++turn) {
        // The finger moves the rows with it: down shows earlier rows. At most 300 points a turn;
        // the last 10 points slowly (under 0.01 pt/ms), so the wheel does not coast on after
        // the lift but settles where the finger left it.
        const CGFloat distance = std::clamp<CGFloat>(
            h * static_cast<CGFloat>(picker->selectedRowInComponent(0) - row), -300, 300);
        const CGFloat sign = distance < 0 ? -1 : 1;
        auto script = touches();
        script.down(1, start);
        CGFloat moved = 0;
        while (std::fabs(distance - moved) > 0.5) {
            const CGFloat left = std::fabs(distance - moved);
            const CGFloat step = left > 10 ? std::min<CGFloat>(10, left - 10) : 1;
            moved += sign * std::min(step, left);
            script.wait(left > 10 ? 0.02 : 0.2).move(1, {start.x, start.y + moved});
        }
        script.up(1).run();
        advance(3);
    }
    EXPECT_EQ(picker->selectedRowInComponent(0), row);
}

}  // namespace options_test
