// The browser's lists: connecting and listing on the session's worker, navigation by rows and
// crumbs, the table, the selection with the tool-bar state it drives, and sorting.
#include <algorithm>
#include <functional>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Library/LibSmb/UploadLeftovers.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/RowsOfPaths.h"

namespace {

using Items = std::vector<fnd::Ref<QZSMBItem>>;

// A name that decodes to "/" or NUL could never be one component of a path: dropped.
Items shownEntries(const Items& listed) {
    Items shown;
    for (const fnd::Ref<QZSMBItem>& item : listed) {
        const std::string name = item->name();
        if (name.find('/') == std::string::npos && name.find('\0') == std::string::npos)
            shown.push_back(item);
    }
    return shown;
}

// An upload's temporary file is no entry of its folder: hidden, and removed once it is left
// over. Worker only.
std::optional<Items> withoutUploadTemporaries(QZSMBManager& manager, std::optional<Items> items) {
    if (!items) return items;
    return smb::withoutUploadTemporaries(manager, std::move(*items));
}

int64_t sizeOf(const QZSMBItem& item) { return item.stat() ? item.stat()->size : 0; }
int64_t timeOf(const QZSMBItem& item) { return item.stat() ? item.stat()->lastModified : 0; }
double timeOf(const FileBrowserItem& item) {
    return item.ModificationDate ? item.ModificationDate->timeIntervalSince1970() : 0;
}

template <class T, class Key>
void sortByKey(std::vector<fnd::Ref<T>>& list, Key key, bool ascending) {
    std::stable_sort(list.begin(), list.end(), [&](const fnd::Ref<T>& a, const fnd::Ref<T>& b) {
        return ascending ? key(*a) < key(*b) : key(*b) < key(*a);
    });
}

template <class T, class Name>
void sortByName(std::vector<fnd::Ref<T>>& list, Name name, bool ascending) {
    std::stable_sort(list.begin(), list.end(), [&](const fnd::Ref<T>& a, const fnd::Ref<T>& b) {
        return ascending ? fnd::localizedCompare(name(*a), name(*b)) == NSOrderedAscending
                         : fnd::localizedCompare(name(*b), name(*a)) == NSOrderedAscending;
    });
}

}  // namespace

void CloudDiskBaseMainView::setSmbMgr(fnd::Ref<QZSMBManager> manager) {
    m_session = std::make_unique<CloudDiskSession>(std::move(manager));
}

void CloudDiskBaseMainView::connectToServer() {
    if (!m_session) return;
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    m_session->run<bool>(
        [](QZSMBManager& manager) { return manager.connect(); },
        [weak](bool connected) {
            auto self = weak.lock();
            if (!self) return;
            CommonUtilsUI::hideActivityIndicator(self.get());
            if (connected)
                self->openRootDir();
            else
                CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("connectToServereFailed"));
        });
}

void CloudDiskBaseMainView::openRootDir() {
    removeSelectedAllStatus();
    if (!m_session) return;
    CommonUtilsUI::showActivityIndicator(this);
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    m_session->run<std::optional<Items>>(
        [](QZSMBManager& manager) {
            return withoutUploadTemporaries(manager, manager.fetchContents());
        },
        [weak](std::optional<Items> items) {
            auto self = weak.lock();
            if (!self) return;
            CommonUtilsUI::hideActivityIndicator(self.get());
            if (!items) {
                CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("getRootItemsFailed"));
                return;
            }
            self->listed(std::move(items), false);
        });
}

void CloudDiskBaseMainView::openPath(const std::string& url) {
    removeSelectedAllStatus();
    if (!m_session) return;
    CommonUtilsUI::showActivityIndicator(this);
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    m_session->run<std::optional<Items>>(
        [url](QZSMBManager& manager) {
            fnd::Ref<NSError> error;
            auto items = manager.openSMBDirectoryError(url, &error);
            return error ? std::nullopt : withoutUploadTemporaries(manager, std::move(items));
        },
        [weak](std::optional<Items> items) {
            auto self = weak.lock();
            if (!self) return;
            CommonUtilsUI::hideActivityIndicator(self.get());
            if (items) self->listed(std::move(items), true);
        });
}

// No row number outlives its list: a selection on the cloud tab follows its items by path
// into the new listing, and what is gone is unticked.
void CloudDiskBaseMainView::listed(std::optional<Items> items, bool highlight) {
    const bool remap = !m_bLocalDownload;
    const std::vector<std::string> paths = remap ? selectedPaths() : std::vector<std::string>();
    m_fileItemArr = shownEntries(*items);
    sortSambaItemListSortType(*m_fileItemArr, m_curSambaSortType);
    if (remap) {
        selectPaths(paths);
        refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
    }
    m_fileItemTableView->reloadData();
    refreshSortStatus();
    if (highlight) lastModifiedItemVisibleIfNeed();
}

std::string CloudDiskBaseMainView::curDirectory() const {
    std::string url = m_session ? m_session->manager()->serverPath() : std::string();
    for (const std::string& name : m_directoryArr) url = smb::childURL(url, name);
    return url;
}

void CloudDiskBaseMainView::rootDirAction(NSObject*) {
    if (m_bLocalDownload) return;
    m_directoryArr.clear();
    removeSelectedIndexs();
    layoutDirectoryView();
    openRootDir();
}

void CloudDiskBaseMainView::directoryBtnAction(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (m_bLocalDownload || !button) return;
    const std::string title = button->titleForState(UIControlStateNormal);
    if (!m_directoryArr.empty() && m_directoryArr.back() == title) return;
    const auto first = std::find(m_directoryArr.begin(), m_directoryArr.end(), title);
    if (first == m_directoryArr.end()) return;
    m_directoryArr.erase(first + 1, m_directoryArr.end());
    removeSelectedIndexs();
    removeListEmptyView();
    layoutDirectoryView();
    if (!m_directoryArr.empty())
        openPath(curDirectory());
    else
        openRootDir();
}

int64_t CloudDiskBaseMainView::currentCount() const {
    if (m_bLocalDownload) return static_cast<int64_t>(m_localFileItemArr.size());
    return m_fileItemArr ? static_cast<int64_t>(m_fileItemArr->size()) : 0;
}

NSInteger CloudDiskBaseMainView::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    const bool exists = m_bLocalDownload || m_fileItemArr.has_value();
    if (exists && currentCount() == 0)
        loadListEmptyView();
    else
        removeListEmptyView();
    return currentCount();
}

fnd::Ref<UITableViewCell> CloudDiskBaseMainView::tableViewCellForRowAtIndexPath(UITableView* table,
                                                                                NSIndexPath ip) {
    fnd::Ref<FileItemTableViewCell> cell =
        fnd::cast<FileItemTableViewCell>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = fnd::make<FileItemTableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
        cell->setDelegate(this);
    }
    const int64_t row = ip.row();
    // A deletion shortens the list before the table's next reload.
    if (row < 0 || row >= currentCount()) return cell;
    if (m_bLocalDownload) {
        const FileBrowserItem& item = *m_localFileItemArr.at(static_cast<size_t>(row));
        const std::string name = item.name.value_or("");
        cell->setFileTypeIconItemNameItemSizeItemModifyTime(
            item.directory ? CommonUtilsUI::getImgFromBundleWithName("icon_directory")
                           : CommonUtilsUI::getIconWithFileName(name),
            name, item.directory ? "-" : CommonUtils::getSizeStrWithByte(item.size),
            CommonUtils::getDateStrWithDate(static_cast<int64_t>(timeOf(item))));
    } else {
        const QZSMBItem& item = *m_fileItemArr->at(static_cast<size_t>(row));
        const bool directory = item.type() == QZSMBItem::kDir;
        cell->setFileTypeIconItemNameItemSizeItemModifyTime(
            directory ? CommonUtilsUI::getImgFromBundleWithName("icon_directory")
                      : CommonUtilsUI::getIconWithFileName(item.name()),
            item.name(), directory ? "-" : CommonUtils::getSizeStrWithByte(sizeOf(item)),
            CommonUtils::getDateStrWithDate(timeOf(item)));
    }
    cell->setIndex(row);
    cell->setItemSelected(std::find(m_selectedIndexs.begin(), m_selectedIndexs.end(), row) !=
                          m_selectedIndexs.end());
    return cell;
}

void CloudDiskBaseMainView::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath ip) {
    removeSelectedAllStatus();
    removeSelectedIndexs();
    const auto row = static_cast<size_t>(ip.row());
    if (m_bLocalDownload) {
        if (row >= m_localFileItemArr.size()) return;
        const FileBrowserItem& local = *m_localFileItemArr[row];
        if (!local.directory && local.path)
            openFileWithPathPopuprect(*local.path, rowRect(ip.row()));
        return;
    }
    if (!m_fileItemArr || row >= m_fileItemArr->size()) return;
    const fnd::Ref<QZSMBItem> item = m_fileItemArr->at(row);
    if (item->type() == QZSMBItem::kFile) previewItem(item.get(), rowRect(ip.row()));
    if (item->type() != QZSMBItem::kDir) return;
    m_directoryArr.push_back(item->name());
    layoutDirectoryView();
    openPath(item->path());
}

// A list covered by a notice (no disk, no access) offers no sorting, whatever arrives late.
void CloudDiskBaseMainView::refreshSortStatus() {
    m_toolBar->setSortEnable(currentCount() > 0 && !fileItemListView()->isHidden());
}

void CloudDiskBaseMainView::refreshToolbarStatusWithSelectedIndex(
    const std::vector<int64_t>& indexes) {
    const int64_t count = currentCount();
    if (count > 0 && static_cast<int64_t>(indexes.size()) == count)
        m_selectAllBtn->setSelected(true);
    else
        removeSelectedAllStatus();
    if (indexes.empty()) {
        m_toolBar->setDelEnable(false);
        m_toolBar->setDownloadEnable(false);
        return;
    }
    m_toolBar->setDelEnable(true);
    if (m_bLocalDownload || !m_fileItemArr) return;
    const bool anyFolder = std::any_of(indexes.begin(), indexes.end(), [&](int64_t row) {
        return row >= 0 && row < count &&
               m_fileItemArr->at(static_cast<size_t>(row))->type() == QZSMBItem::kDir;
    });
    m_toolBar->setDownloadEnable(!anyFolder);
}

void CloudDiskBaseMainView::selectAllAction(NSObject* sender) {
    m_selectedIndexs.clear();
    const int64_t count = currentCount();
    auto* button = dynamic_cast<UIButton*>(sender);
    if (count == 0 || !button) return;
    m_selectAllBtn->setSelected(!button->isSelected());
    if (m_selectAllBtn->isSelected())
        for (int64_t row = 0; row < count; ++row) m_selectedIndexs.push_back(row);
    refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
    m_fileItemTableView->reloadData();
}

void CloudDiskBaseMainView::removeSelectedIndexs() {
    m_selectedIndexs.clear();
    refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
}

void CloudDiskBaseMainView::removeSelectedAllStatus() { m_selectAllBtn->setSelected(false); }

void CloudDiskBaseMainView::itemIndexDidSelected(int64_t index, bool selected) {
    const auto at = std::find(m_selectedIndexs.begin(), m_selectedIndexs.end(), index);
    if (selected && at == m_selectedIndexs.end()) m_selectedIndexs.push_back(index);
    if (!selected && at != m_selectedIndexs.end()) m_selectedIndexs.erase(at);
    refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
}

void CloudDiskBaseMainView::lastModifiedItemVisibleIfNeed() {
    const fnd::Ref<NSObject> item = std::move(m_lastModifiedItem);
    m_lastModifiedItem = nullptr;
    std::optional<int64_t> row;
    if (auto* shared = dynamic_cast<QZSMBItem*>(item.get()); shared && m_fileItemArr) {
        for (size_t i = 0; i < m_fileItemArr->size() && !row; ++i)
            if (m_fileItemArr->at(i)->name() == shared->name()) row = static_cast<int64_t>(i);
    } else if (auto* local = dynamic_cast<FileBrowserItem*>(item.get())) {
        for (size_t i = 0; i < m_localFileItemArr.size() && !row; ++i)
            if (m_localFileItemArr[i]->name == local->name) row = static_cast<int64_t>(i);
    }
    if (!row) return;
    const NSIndexPath ip = NSIndexPath::indexPathForRowInSection(*row, 0);
    m_fileItemTableView->scrollToRowAtIndexPathAtScrollPositionAnimated(
        ip, UITableViewScrollPositionTop, false);
    if (!m_lastModifiedTicked) return;
    if (auto* cell =
            dynamic_cast<FileItemTableViewCell*>(m_fileItemTableView->cellForRowAtIndexPath(ip)))
        cell->setItemSelected(true);
    if (std::find(m_selectedIndexs.begin(), m_selectedIndexs.end(), *row) == m_selectedIndexs.end())
        m_selectedIndexs.push_back(*row);
    refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
}

void CloudDiskBaseMainView::sortSambaItemListSortType(Items& list, int64_t type) const {
    const bool up = m_bSambaAscending;
    if (type == kSortByName)
        sortByName(
            list, [](const QZSMBItem& i) { return i.name(); }, up);
    if (type == kSortBySize)
        sortByKey(
            list, [](const QZSMBItem& i) { return sizeOf(i); }, up);
    if (type == kSortByTime)
        sortByKey(
            list, [](const QZSMBItem& i) { return timeOf(i); }, up);
}

void CloudDiskBaseMainView::sortLocalItemListSortType(std::vector<fnd::Ref<FileBrowserItem>>& list,
                                                      int64_t type) const {
    const bool up = m_bLocalAscending;
    if (type == kSortByName)
        sortByName(
            list, [](const FileBrowserItem& i) { return i.name.value_or(""); }, up);
    if (type == kSortBySize)
        sortByKey(
            list, [](const FileBrowserItem& i) { return i.size; }, up);
    if (type == kSortByTime)
        sortByKey(
            list, [](const FileBrowserItem& i) { return timeOf(i); }, up);
}

void CloudDiskBaseMainView::sortAction(UIButton* sender) {
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    CommonUtilsUI::presentSortSheet(
        rootVC(), sender,
        {{"sortByName", kSortByName}, {"sortBySize", kSortBySize}, {"sortByTime", kSortByTime}},
        [weak](int64_t type) {
            if (auto self = weak.lock()) self->chooseSortType(type);
        });
}

void CloudDiskBaseMainView::presentSheetAt(UIButton* sender, UIAlertController* sheet) {
    CommonUtilsUI::presentSheetFromView(rootVC(), sender, sheet);
}

void CloudDiskBaseMainView::chooseSortType(int64_t type) {
    int64_t& current = m_bLocalDownload ? m_curLocalSortType : m_curSambaSortType;
    bool& ascending = m_bLocalDownload ? m_bLocalAscending : m_bSambaAscending;
    ascending = type == current ? !ascending : true;
    current = type;
    // Row numbers change with the order: the selection follows its items.
    const std::vector<std::string> paths = selectedPaths();
    if (m_bLocalDownload)
        sortLocalItemListSortType(m_localFileItemArr, current);
    else if (m_fileItemArr)
        sortSambaItemListSortType(*m_fileItemArr, current);
    selectPaths(paths);
    m_fileItemTableView->reloadData();
}

std::optional<std::string> CloudDiskBaseMainView::pathOfRow(int64_t row) const {
    if (row < 0 || row >= currentCount()) return std::nullopt;
    const auto i = static_cast<size_t>(row);
    if (m_bLocalDownload) return m_localFileItemArr[i]->path;
    return m_fileItemArr->at(i)->path();
}

std::vector<std::string> CloudDiskBaseMainView::selectedPaths() const {
    std::vector<std::string> paths;
    for (int64_t row : m_selectedIndexs)
        if (std::optional<std::string> path = pathOfRow(row)) paths.push_back(*path);
    return paths;
}

void CloudDiskBaseMainView::selectPaths(const std::vector<std::string>& paths) {
    m_selectedIndexs =
        rowsOfPaths(paths, currentCount(), [this](int64_t row) { return pathOfRow(row); });
}
