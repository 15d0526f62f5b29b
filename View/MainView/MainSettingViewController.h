// MainSettingViewController: the settings menu as a table in the console's popover. It only
// reports the chosen entry's type; the console carries the action out and closes the popover.
// The rows show the classroom's state when the menu is built. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "View/MainView/SettingRows.h"

class MainSettingViewControllerDelegate {
public:
    virtual ~MainSettingViewControllerDelegate() = default;
    virtual void clickedSetting(int64_t) {}
};

class MainSettingViewController : public UITableViewController {
public:
    static constexpr CGSize kTabletSize{300, 420}, kPhoneSize{200, 245};

    // The classroom whose state the rows show (none: the process's shared one).
    explicit MainSettingViewController(Classroom* classroom = nullptr);
    MainSettingViewController* initWithStyle(UITableViewStyle style);
    void viewDidLoad() override;

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<MainSettingViewControllerDelegate>(d);
    }
    const std::vector<SettingRow>& rows() const { return m_rows; }

    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath path) override;

private:
    Classroom& classroom() const;

    Classroom* m_classroom;  // outlives the menu (the process's, or the test's)
    std::vector<SettingRow> m_rows;
    fnd::WeakProtocol<MainSettingViewControllerDelegate> m_delegate;
};
