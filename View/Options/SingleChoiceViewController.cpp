#include "View/Options/SingleChoiceViewController.h"

#include "Library/LibComm/Log.h"

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;
}

SingleChoiceViewController::SingleChoiceViewController() {
    setEdgesForExtendedLayout(UIRectEdgeNone);  // the rows start below the navigation bar
}

void SingleChoiceViewController::setDataArray(const std::vector<std::string>* choices) {
    if (!choices) return;
    m_dataArray = *choices;
    m_hasData = true;
}

void SingleChoiceViewController::setDefaultSelectedIndex(uint64_t index) {
    if (m_hasData && index < m_dataArray.size()) m_nDefaultSelected = index;
}

void SingleChoiceViewController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    m_nCurrentSelected = m_nDefaultSelected;
    const auto path =
        NSIndexPath::indexPathForRowInSection(static_cast<NSInteger>(m_nDefaultSelected), 0);
    if (m_nDefaultSelected < m_dataArray.size())
        tableView()->selectRowAtIndexPathAnimatedScrollPosition(path, true,
                                                                UITableViewScrollPositionMiddle);
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
        kLogLevel, kLogModule, __FILE__, __func__, __LINE__, "viewDidLoad section:%d, row:%d",
        static_cast<int>(path.section()), static_cast<int>(path.row()));
}

NSInteger SingleChoiceViewController::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(m_dataArray.size());
}

fnd::Ref<UITableViewCell> SingleChoiceViewController::tableViewCellForRowAtIndexPath(
    UITableView* table, NSIndexPath path) {
    fnd::Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kCellIdentifier);
    }
    const auto row = static_cast<size_t>(path.row());
    cell->textLabel()->setText(row < m_dataArray.size() ? m_dataArray[row] : std::string());
    cell->setAccessoryType(row == m_nCurrentSelected ? UITableViewCellAccessoryCheckmark
                                                     : UITableViewCellAccessoryNone);
    return cell;
}

void SingleChoiceViewController::tableViewDidSelectRowAtIndexPath(UITableView* table,
                                                                  NSIndexPath path) {
    table->deselectRowAtIndexPathAnimated(path, false);
    const auto row = static_cast<uint64_t>(path.row());
    if (row == m_nCurrentSelected) return;
    UITableViewCell* tapped = table->cellForRowAtIndexPath(path);
    if (tapped && tapped->accessoryType() == UITableViewCellAccessoryNone)
        tapped->setAccessoryType(UITableViewCellAccessoryCheckmark);
    UITableViewCell* previous = table->cellForRowAtIndexPath(
        NSIndexPath::indexPathForRowInSection(static_cast<NSInteger>(m_nCurrentSelected), 0));
    if (previous && previous->accessoryType() == UITableViewCellAccessoryCheckmark)
        previous->setAccessoryType(UITableViewCellAccessoryNone);
    m_nCurrentSelected = row;
    if (auto* d = m_choiceSelectedDelegate.get())
        d->singleChoiceClickedItemAtIndex(this, static_cast<NSInteger>(row));
}
