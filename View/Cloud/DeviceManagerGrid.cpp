// The device manager's data and selection: the three groups built from each list, the grid's
// cards of the current tab, the selection kept by MAC address, select-all and tab switching.
#include <algorithm>

#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DeviceInfoCollectionCell.h"
#include "View/Cloud/DeviceManagerView.h"

namespace {

bool sameMac(const DeviceData& a, const DeviceData& b) { return a.mac_address == b.mac_address; }

// Forbidden shows first; an online device shows whether it is unlimited.
fnd::Ref<UIImage> statusImage(const DeviceData& device) {
    if (DeviceData::isYes(device.is_forbidden))
        return CommonUtilsUI::getImgFromBundleWithName("device_forbid_icon");
    if (DeviceData::isYes(device.is_online))
        return CommonUtilsUI::getImgFromBundleWithName(
            DeviceData::isYes(device.is_no_limit) ? "device_unlimited_icon" : "device_online_icon");
    return CommonUtilsUI::getImgFromBundleWithName("device_offline_icon");
}

}  // namespace

void DeviceManagerView::setDeviceList(const std::optional<std::vector<DeviceData>>& list) {
    if (!list) return;
    m_deviceList = list;
    groupingDevice(*m_deviceList);
    reloadGrid();
}

void DeviceManagerView::groupingDevice(const std::vector<DeviceData>& list) {
    m_connectedArr.clear();
    m_unlimitedArr.clear();
    m_forbiddenArr.clear();
    for (const DeviceData& device : list) {
        // The teacher's own device is never listed.
        if (DeviceData::isYes(device.is_localhost)) continue;
        if (DeviceData::isYes(device.is_online)) m_connectedArr.push_back(device);
        if (DeviceData::isYes(device.is_no_limit)) m_unlimitedArr.push_back(device);
        if (DeviceData::isYes(device.is_forbidden)) m_forbiddenArr.push_back(device);
    }
    m_connectedTab->setNumWithImg(static_cast<int64_t>(m_connectedArr.size()), nullptr);
    m_unlimitedTab->setNumWithImg(static_cast<int64_t>(m_unlimitedArr.size()), nullptr);
    m_forbiddenTab->setNumWithImg(static_cast<int64_t>(m_forbiddenArr.size()), nullptr);
}

const std::vector<DeviceData>& DeviceManagerView::getDeviceListWithType(int64_t type) const {
    static const std::vector<DeviceData> kNone;
    if (type == kListConnected) return m_connectedArr;
    if (type == kListUnlimited) return m_unlimitedArr;
    if (type == kListForbidden) return m_forbiddenArr;
    return m_deviceList ? *m_deviceList : kNone;
}

int64_t DeviceManagerView::currentListType() const { return m_curTabBtn->tag(); }

void DeviceManagerView::reloadGrid() {
    UICollectionView* grid = deviceListView();
    for (const NSIndexPath& ip : grid->indexPathsForSelectedItems())
        grid->deselectItemAtIndexPathAnimated(ip, false);
    grid->reloadData();
    // Rows move between lists: the selection follows the MAC addresses, cards out of sight too.
    const std::vector<DeviceData>& group = getDeviceListWithType(currentListType());
    for (size_t row = 0; row < group.size(); ++row) {
        if (isSelectedMac(group[row].mac_address))
            grid->selectItemAtIndexPathAnimatedScrollPosition(
                NSIndexPath::indexPathForItemInSection(static_cast<NSInteger>(row), 0), false,
                UICollectionViewScrollPositionNone);
    }
    if (group.empty() && m_deviceList)
        loadListEmptyView();
    else
        removeListEmptyView();
}

bool DeviceManagerView::isSelectedMac(const OptText& mac) const {
    return std::any_of(m_selectedItems.begin(), m_selectedItems.end(),
                       [&](const DeviceData& d) { return d.mac_address == mac; });
}

void DeviceManagerView::addSelectedItem(const DeviceData& device) {
    if (!isSelectedMac(device.mac_address)) m_selectedItems.push_back(device);
}

void DeviceManagerView::removeSelectedItem(const DeviceData& device) {
    const auto found = std::find_if(m_selectedItems.begin(), m_selectedItems.end(),
                                    [&](const DeviceData& d) { return sameMac(d, device); });
    if (found != m_selectedItems.end()) m_selectedItems.erase(found);
}

NSInteger DeviceManagerView::collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger) {
    return static_cast<NSInteger>(getDeviceListWithType(currentListType()).size());
}

fnd::Ref<UICollectionViewCell> DeviceManagerView::collectionViewCellForItemAtIndexPath(
    UICollectionView* grid, NSIndexPath ip) {
    fnd::Ref<UICollectionViewCell> made =
        grid->dequeueReusableCellWithReuseIdentifierForIndexPath("DeviceInfoCollectionCell", ip);
    auto* cell = dynamic_cast<DeviceInfoCollectionCell*>(made.get());
    const std::vector<DeviceData>& group = getDeviceListWithType(currentListType());
    if (!cell || ip.item() < 0 || static_cast<size_t>(ip.item()) >= group.size()) return made;
    const DeviceData& device = group[static_cast<size_t>(ip.item())];
    cell->setDeviceNameStatusImgMacAddr(device.name.value_or(""), statusImage(device),
                                        device.mac_address.value_or(""));
    if (isSelectedMac(device.mac_address)) {
        cell->setSelected(true);
        grid->selectItemAtIndexPathAnimatedScrollPosition(ip, false,
                                                          UICollectionViewScrollPositionNone);
    }
    return made;
}

void DeviceManagerView::collectionViewDidSelectItemAtIndexPath(UICollectionView* grid,
                                                               NSIndexPath ip) {
    const std::vector<DeviceData>& group = getDeviceListWithType(currentListType());
    if (ip.item() < 0 || static_cast<size_t>(ip.item()) >= group.size()) return;
    addSelectedItem(group[static_cast<size_t>(ip.item())]);
    const size_t count = grid->indexPathsForSelectedItems().size();
    showFuncBtnWithTypeSelectedCount(currentListType(), static_cast<int64_t>(count));
    m_selectAllBtn->setSelected(count == group.size());
}

void DeviceManagerView::collectionViewDidDeselectItemAtIndexPath(UICollectionView* grid,
                                                                 NSIndexPath ip) {
    showFuncBtnWithTypeSelectedCount(
        currentListType(), static_cast<int64_t>(grid->indexPathsForSelectedItems().size()));
    const std::vector<DeviceData>& group = getDeviceListWithType(currentListType());
    if (ip.item() >= 0 && static_cast<size_t>(ip.item()) < group.size())
        removeSelectedItem(group[static_cast<size_t>(ip.item())]);
    removeAllSelectedStatus();
}

std::optional<CGSize> DeviceManagerView::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView*, NSIndexPath) {
    return kCardSize;
}

std::optional<UIEdgeInsets> DeviceManagerView::collectionViewLayoutInsetForSectionAtIndex(
    UICollectionView*, NSInteger) {
    return kGridInsets;
}

void DeviceManagerView::selectAllAction(NSObject*) {
    const std::vector<DeviceData> group = getDeviceListWithType(currentListType());
    if (group.empty()) return;
    UICollectionView* grid = deviceListView();
    const bool unselect = m_selectAllBtn->isSelected();
    for (size_t row = 0; row < group.size(); ++row) {
        const NSIndexPath ip =
            NSIndexPath::indexPathForItemInSection(static_cast<NSInteger>(row), 0);
        if (unselect) {
            grid->deselectItemAtIndexPathAnimated(ip, true);
            removeSelectedItem(group[row]);
        } else {
            // Not scrolled there: the teacher keeps the part of the grid in view.
            grid->selectItemAtIndexPathAnimatedScrollPosition(ip, true,
                                                              UICollectionViewScrollPositionNone);
            addSelectedItem(group[row]);
        }
    }
    showFuncBtnWithTypeSelectedCount(currentListType(),
                                     unselect ? 0 : static_cast<int64_t>(group.size()));
    m_selectAllBtn->setSelected(!unselect);
}

void DeviceManagerView::deviceCategoryAction(NSObject* sender) {
    auto* tab = dynamic_cast<QZButtonWithNum*>(sender);
    if (!tab || tab == m_curTabBtn) return;
    showCurrentTab(m_curTabBtn, false);
    m_curTabBtn = tab;
    showCurrentTab(tab, true);
    clearSelectedItem();
    removeAllSelectedStatus();
    reloadGrid();
    addBtnToFunctionViewWithType(tab->tag());
}
