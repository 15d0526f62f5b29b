// UITableViewController: a controller whose view is a table view with the controller as its
// data source and delegate. Subclasses answer the data source. Main thread only.
#pragma once

#include "Platform/UIKit/Containers/UITableView.h"
#include "Platform/UIKit/Controllers/UIViewController.h"

class UITableViewController : public UIViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate {
public:
    UITableViewController* initWithStyle(UITableViewStyle style);
    UITableView* tableView();
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool c) { m_clearsSelection = c; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView*, NSIndexPath) override {
        return nullptr;
    }

private:
    UITableViewStyle m_style = UITableViewStylePlain;
    bool m_clearsSelection = true;
};
