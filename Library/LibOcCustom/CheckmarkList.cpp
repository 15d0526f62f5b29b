#include "Library/LibOcCustom/CheckmarkList.h"

#include "Platform/UIKit/Containers/UITableViewCell.h"

namespace {
constexpr const char* kCellIdentifier = "classes cell";
}

void CheckmarkList::selectRow(UITableView* table, size_t row) {
    if (row >= m_lines.size()) return;
    const auto ip = NSIndexPath::indexPathForRowInSection(static_cast<NSInteger>(row), 0);
    table->selectRowAtIndexPathAnimatedScrollPosition(ip, true, UITableViewScrollPositionMiddle);
    table->reloadData();  // the mark follows the selection
}

NSInteger CheckmarkList::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(m_lines.size());
}

fnd::Ref<UITableViewCell> CheckmarkList::tableViewCellForRowAtIndexPath(UITableView* table,
                                                                        NSIndexPath ip) {
    fnd::Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kCellIdentifier);
    }
    const auto row = static_cast<size_t>(ip.row());
    cell->textLabel()->setText(row < m_lines.size() ? m_lines[row] : std::string());
    const auto selected = table->indexPathForSelectedRow();
    const bool marked = selected && selected->row() == ip.row();
    cell->setAccessoryType(marked ? UITableViewCellAccessoryCheckmark
                                  : UITableViewCellAccessoryNone);
    return cell;
}

std::optional<CGFloat> CheckmarkList::tableViewHeightForRowAtIndexPath(UITableView*,
                                                                       NSIndexPath ip) {
    const auto row = static_cast<size_t>(ip.row());
    if (m_collapseEmptyRows && row < m_lines.size() && m_lines[row].empty()) return 0;
    return kRowHeight;
}

std::optional<std::optional<NSIndexPath>> CheckmarkList::tableViewWillSelectRowAtIndexPath(
    UITableView* table, NSIndexPath ip) {
    if (auto old = table->indexPathForSelectedRow()) {
        if (auto* cell = table->cellForRowAtIndexPath(*old))
            cell->setAccessoryType(UITableViewCellAccessoryNone);
    }
    return std::optional<NSIndexPath>(ip);
}

void CheckmarkList::tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath ip) {
    if (auto* cell = table->cellForRowAtIndexPath(ip))
        cell->setAccessoryType(UITableViewCellAccessoryCheckmark);
    if (m_onChoose) m_onChoose(ip.row());
}
