// OptionTableViewCell: the one cell of every options page. It draws an OptionCellItem: the
// title, the detail when the item shows one, and the item's accessory: a switch (kind 4), an
// add button (kind 5) or the table cell's own accessory (kinds 0-3). Its switch reports
// through the item. Inset by 10 points on either side. Owned by its table; main thread only.
#pragma once

#include "Platform/UIKit/Containers/UITableView.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UISwitch.h"
#include "View/Options/OptionCellItem.h"

class OptionTableViewCell : public UITableViewCell {
public:
    static constexpr CGFloat kSideInset = 10;

    void setFrame(CGRect frame) override;

    OptionCellItem* cellItem() const { return m_cellItem.get(); }
    void setCellItem(OptionCellItem* item);
    // The switch's value-changed action: the item takes the switch's state.
    void switchChange();

    UITableView* tableView() const { return m_tableView.lock().get(); }
    void setTableView(UITableView* table) { m_tableView = table; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(NSIndexPath path) { m_indexPath = path; }

    UISwitch* switchView() const { return m_switch.get(); }
    UIButton* addButton() const { return m_btn.get(); }

private:
    fnd::Ref<UISwitch> m_switch;  // made on first need
    fnd::Ref<UIButton> m_btn;     // made on first need
    fnd::Ref<OptionCellItem> m_cellItem;
    fnd::Weak<UITableView> m_tableView;
    NSIndexPath m_indexPath;
};
