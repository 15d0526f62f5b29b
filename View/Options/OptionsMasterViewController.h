// OptionsMasterViewController: the options list and the owner of the six option pages for
// one visit of the options. When the list loads it makes the pages from the storyboard, each
// wrapped in a navigation controller, and copies the preferences model into them; choosing a
// row shows that page (in the detail column on a tablet, pushed on a phone). The back button
// copies every page into the model, posts "hideOptionsView" (the console then saves the
// preferences) and, on a phone, leaves. The pages live as long as the list, so edits on any
// page are kept until the options close. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "View/Classroom/Classroom.h"
#include "View/Options/OptionFileDistributionPageViewController.h"
#include "View/Options/OptionFileReceivingPageViewController.h"
#include "View/Options/OptionGeneralPageViewController.h"
#include "View/Options/OptionNetworkPageViewController.h"
#include "View/Options/OptionNotificationPageViewController.h"
#include "View/Options/OptionScreenbroadcastPageViewController.h"

class OptionsDetailViewController;

class OptionsMasterViewController : public UITableViewController {
public:
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr const char* kHideNotification = "hideOptionsView";

    // Made with initWithStyle(UITableViewStylePlain).
    OptionsMasterViewController();
    void viewDidLoad() override;

    // The facade whose address the network page shows; set before the list loads.
    void setClassroom(Classroom* classroom) { m_classroom = classroom; }
    OptionsDetailViewController* detailViewController() const {
        return m_detailViewController.get();
    }
    void setDetailViewController(OptionsDetailViewController* detail) {
        m_detailViewController = detail;
    }

    // Shows the page of that storyboard identifier.
    void selectChildWithIdentifier(const std::string& identifier);
    // Wraps each page anew in a navigation controller of its own (allChilds), keeping the
    // pages and what was edited on them.
    void reInit();
    // Model to pages.
    void initialize();
    // Pages to model, through the model's setters.
    void savePreferences();
    // The list's back button; Escape does the same once the shown page has no editor open
    // over it to close first.
    void hideSetting(NSObject* sender = nullptr);
    bool accessibilityPerformEscape() override {
        if (m_currentChild && m_currentChild->accessibilityPerformEscape()) return true;
        hideSetting();
        return true;
    }

    const std::vector<std::vector<std::string>>& titles() const { return m_arrayTitles; }
    const std::vector<std::vector<std::string>>& viewIdentifiers() const {
        return m_arrayViewIdentifiers;
    }
    UINavigationController* childWithIdentifier(const std::string& identifier) const;
    UINavigationController* currentChild() const { return m_currentChild.get(); }
    OptionGeneralPageViewController* generalPage() const { return m_generalPage.get(); }
    OptionNotificationPageViewController* notificationPage() const {
        return m_notificationPage.get();
    }
    OptionNetworkPageViewController* networkPage() const { return m_networkPage.get(); }
    OptionScreenbroadcastPageViewController* screenbroadcastPage() const {
        return m_screenbroadcastPage.get();
    }
    OptionFileDistributionPageViewController* fileDistributionPage() const {
        return m_fileDistributionPage.get();
    }
    OptionFileReceivingPageViewController* fileReceivingPage() const {
        return m_fileReceivingPage.get();
    }

    std::optional<NSInteger> numberOfSectionsInTableView(UITableView*) override;
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger section) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath path) override;

private:
    static bool isTablet();
    // Makes the six pages from the storyboard and wraps each one.
    void makePages();
    fnd::Ref<UINavigationController> wrap(UIViewController* page);

    std::vector<std::vector<std::string>> m_arrayTitles;
    std::vector<std::vector<std::string>> m_arrayViewIdentifiers;
    std::map<std::string, fnd::Ref<UINavigationController>> m_allChilds;
    fnd::Ref<UINavigationController> m_currentChild;
    fnd::Ref<OptionGeneralPageViewController> m_generalPage;
    fnd::Ref<OptionNotificationPageViewController> m_notificationPage;
    fnd::Ref<OptionNetworkPageViewController> m_networkPage;
    fnd::Ref<OptionScreenbroadcastPageViewController> m_screenbroadcastPage;
    fnd::Ref<OptionFileDistributionPageViewController> m_fileDistributionPage;
    fnd::Ref<OptionFileReceivingPageViewController> m_fileReceivingPage;
    fnd::Ref<OptionsDetailViewController> m_detailViewController;
    fnd::Weak<Classroom> m_classroom;
};
