// The options tests' fixture: the UI harness with the options' storyboard registered, a
// facade over the test's documents folder whose preferences model starts from the first-run
// values, and helpers that act as the teacher does: open the options from the console's
// settings menu, tap rows and switches, go back, type into an editor, turn the battery
// picker. The console is shown without appearing, so the class stays unstarted. Main thread
// only.
#pragma once

#include <string>

#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/MainView/MainViewController.h"
#include "View/Options/ColorPickerViewController.h"
#include "View/Options/OptionsMainViewController.h"
#include "View/Options/OptionsStoryboard.h"
#include "View/Options/SetBetteryThresholdViewController.h"

namespace options_test {

// 10.1.2.3 in network order: the address the facade's command channel is given.
constexpr uint32_t kTeacherAddress = 10u | 1u << 8 | 2u << 16 | 3u << 24;

class OptionsUITest : public uik::test::UITestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    void usePhone();
    // The console over the window (tablet) or as the root of a navigation controller (phone).
    MainViewController& showConsole();
    // The settings button, then the options row of its menu; the options list.
    OptionsMasterViewController* openOptionsFromSettingsMenu();
    // The list's own Back button: the options close.
    void tapListBack(OptionsMasterViewController* master);
    // The back button of a navigation controller's bar.
    void tapNavigationBack(UINavigationController* navigation);

    UITableViewCell* cellAt(UITableView* table, NSInteger section, NSInteger row);
    void tapRow(UITableView* table, NSInteger section, NSInteger row);
    void tapRow(UITableViewController* controller, NSInteger section, NSInteger row) {
        tapRow(controller->tableView(), section, row);
    }
    UISwitch* switchAt(UITableViewController* page, NSInteger section, NSInteger row);
    std::string detailAt(UITableViewController* page, NSInteger section, NSInteger row);
    bool markedAt(UITableViewController* page, NSInteger section, NSInteger row);
    // The controller a page's segue pushed (the top of its navigation stack).
    template <class T>
    T* pushedBy(UIViewController* page) {
        UINavigationController* navigation = page->navigationController();
        return navigation ? dynamic_cast<T*>(navigation->topViewController()) : nullptr;
    }
    // Empties the field, then types the text key by key.
    void retype(UITextField* field, const std::string& text);
    // Turns the picker's wheel with the finger until that row is chosen.
    void turnPickerTo(UIPickerView* picker, NSInteger row);
    // A page from the storyboard as the root of its own navigation controller in the window.
    template <class T>
    T* showPage(const char* identifier) {
        auto board = UIStoryboard::storyboardWithNameBundle(options_storyboard::kName);
        fnd::Ref<UIViewController> made =
            board->instantiateViewControllerWithIdentifier(identifier);
        T* page = dynamic_cast<T*>(made.get());
        if (!page) return nullptr;
        prepare(page);
        m_pageNavigation = fnd::make<UINavigationController>();
        m_pageNavigation->initWithRootViewController(page);
        setRoot(m_pageNavigation.get());
        return page;
    }
    // Called before a page shown by showPage loads.
    virtual void prepare(UIViewController*) {}

    fnd::Ref<Classroom> classroom;
    fnd::Ref<MainViewController> console;
    fnd::Ref<UINavigationController> phoneNavigation;

private:
    fnd::Ref<UINavigationController> m_pageNavigation;
};

}  // namespace options_test
