#include "View/Options/OptionPageViewController.h"

#include <cctype>
#include <climits>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controllers/UIBarButtonItem.h"
#include "View/Options/OptionTableViewCell.h"

OptionPageViewController::OptionPageViewController(std::string titleKey)
    : m_titleKey(std::move(titleKey)) {
    setEdgesForExtendedLayout(UIRectEdgeNone);  // the rows start below the navigation bar
}

void OptionPageViewController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    setClearsSelectionOnViewWillAppear(false);
    navigationItem()->setTitle(oc::localizedText(m_titleKey));
    addCellItems();
    initialize();
}

OptionCellItem* OptionPageViewController::itemAt(NSInteger section, NSInteger row) const {
    if (section < 0 || static_cast<size_t>(section) >= m_cellItems.size()) return nullptr;
    const auto& rows = m_cellItems[static_cast<size_t>(section)];
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
    return rows[static_cast<size_t>(row)].get();
}

std::optional<NSInteger> OptionPageViewController::numberOfSectionsInTableView(UITableView*) {
    return static_cast<NSInteger>(m_cellItems.size());
}

NSInteger OptionPageViewController::tableViewNumberOfRowsInSection(UITableView*,
                                                                   NSInteger section) {
    if (section < 0 || static_cast<size_t>(section) >= m_cellItems.size()) return 0;
    return static_cast<NSInteger>(m_cellItems[static_cast<size_t>(section)].size());
}

fnd::Ref<UITableViewCell> OptionPageViewController::tableViewCellForRowAtIndexPath(
    UITableView* table, NSIndexPath path) {
    OptionCellItem* item = itemAt(path.section(), path.row());
    fnd::Ref<UITableViewCell> reused = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    fnd::Ref<OptionTableViewCell> cell(dynamic_cast<OptionTableViewCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<OptionTableViewCell>();
        cell->initWithStyleReuseIdentifier(item && item->isShowDetail()
                                               ? UITableViewCellStyleSubtitle
                                               : UITableViewCellStyleValue1,
                                           kCellIdentifier);
        cell->setTableView(table);
    }
    cell->setIndexPath(path);
    cell->setCellItem(item);
    return cell;
}

void OptionPageViewController::tableViewDidSelectRowAtIndexPath(UITableView* table,
                                                                NSIndexPath path) {
    table->deselectRowAtIndexPathAnimated(path, true);
    const OptionCellItem* item = itemAt(path.section(), path.row());
    m_tappedTitle = item ? item->title() : std::string();
    didTapRow(path);
}

void OptionPageViewController::prepareForSegueSender(UIStoryboardSegue* segue, NSObject*) {
    UIViewController* editor = segue->destinationViewController();
    if (editor && !m_tappedTitle.empty()) editor->navigationItem()->setTitle(m_tappedTitle);
}

std::string OptionPageViewController::unitOf(const std::string& formatKey) {
    std::string unit = oc::localizedText(formatKey);
    if (const size_t at = unit.find("%d"); at != std::string::npos) unit.erase(at, 2);
    const size_t first = unit.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return unit.substr(first, unit.find_last_not_of(' ') - first + 1);
}

fnd::Ref<OptionCellItem> OptionPageViewController::makeItem(const std::string& titleKey,
                                                            int32_t kind, bool showDetail) {
    auto item = OptionCellItem::itemWithTitleCellItemType(oc::localizedText(titleKey), kind);
    item->setShowDetail(showDetail);
    return item;
}

fnd::Ref<OptionCellItem> OptionPageViewController::makeSwitchItem(const std::string& titleKey) {
    auto item = makeItem(titleKey, OptionCellItemTypeSwitch);
    item->setSwitchChangeBlock(
        [weak = fnd::Weak<OptionPageViewController>(this)](OptionCellItem* changed) {
            if (auto page = weak.lock()) page->switchChange(changed);
        });
    return item;
}

void OptionPageViewController::showPair(NSInteger section, bool on) {
    if (OptionCellItem* first = itemAt(section, 0)) first->setShowAcessory(on);
    if (OptionCellItem* second = itemAt(section, 1)) second->setShowAcessory(!on);
}

void OptionPageViewController::markPair(NSInteger section, NSInteger chosen) {
    if (OptionCellItem* other = itemAt(section, chosen == 0 ? 1 : 0)) other->setShowAcessory(false);
    if (OptionCellItem* mark = itemAt(section, chosen)) mark->setShowAcessory(true);
    reloadIfLoaded();
}

void OptionPageViewController::reloadIfLoaded() {
    if (isViewLoaded()) tableView()->reloadData();
}

std::string OptionPageViewController::textAt(const std::vector<std::string>& texts, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= texts.size()) return {};
    return texts[static_cast<size_t>(index)];
}

int32_t OptionPageViewController::intValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}
