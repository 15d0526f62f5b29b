// CheckmarkList: the data source and delegate of a one-section list of texts in which the
// selected row carries a check mark, as the kit's choice popups show it. It reports every
// user selection (also of the row already marked) through `onChoose`. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/UIKit/Containers/UITableView.h"

class CheckmarkList : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr CGFloat kRowHeight = 50;

    // With `collapseEmptyRows` an empty line takes no height.
    explicit CheckmarkList(bool collapseEmptyRows) : m_collapseEmptyRows(collapseEmptyRows) {}

    std::vector<std::string>& lines() { return m_lines; }
    const std::vector<std::string>& lines() const { return m_lines; }
    void onChoose(std::function<void(NSInteger row)> fn) { m_onChoose = std::move(fn); }
    // Marks `row` from code (animated, scrolled to the middle); out of range does nothing.
    void selectRow(UITableView* table, size_t row);

    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath ip) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath ip) override;
    std::optional<std::optional<NSIndexPath>> tableViewWillSelectRowAtIndexPath(
        UITableView* table, NSIndexPath ip) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath ip) override;

private:
    std::vector<std::string> m_lines;
    bool m_collapseEmptyRows;
    std::function<void(NSInteger)> m_onChoose;
};
