// DeviceManagerView: the hub's device manager. It sorts the box's device list into the
// connected, unlimited and forbidden tabs (the teacher's own device in none), shows the
// current tab as a grid of device cards with multiple selection kept by MAC address across
// list refreshes, and from its lock and function buttons locks the box and moves the selected
// devices on and off the box's unlimited and forbidden lists, fetching the list again after
// each change. The hub hands it the lists it fetches and the box's lock state. The device
// pickers derive from it. Made with fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudBaseReq.h"
#include "Library/LibCloud/CloudModels.h"
#include "Platform/UIKit/Containers/UICollectionView.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"
#include "View/Cloud/CloudWidgets.h"
#include "View/Cloud/QZButton.h"
#include "View/Cloud/QZButtonWithNum.h"

class DeviceManagerView : public UIView,
                          public UICollectionViewDataSource,
                          public UICollectionViewDelegateFlowLayout,
                          public CloudBaseReqProtocol {
public:
    // The list types, which are also the tabs' tags.
    static constexpr int64_t kListUnlimited = 1;
    static constexpr int64_t kListConnected = 2;
    static constexpr int64_t kListForbidden = 3;

    static constexpr CGSize kCardSize{210, 80};
    static constexpr CGFloat kGridSpacing = 10;
    static constexpr UIEdgeInsets kGridInsets{10, 30, 30, 30};
    static constexpr uint32_t kBlueRGB = 0x3288E8;
    static constexpr uint32_t kCurrentTabRGB = 0x2689E4;
    static constexpr uint32_t kTextRGB = 0x666666;
    static constexpr uint32_t kLightRGB = 0xDDDDDD;
    static constexpr CGFloat kTopBarShare = 0.1;
    static constexpr CGFloat kTopBarLeastHeight = 70;  // a function button's icon and title
    static constexpr CGFloat kTabBarShare = 0.08;
    static constexpr CGFloat kPanelTopGap = 20;
    static constexpr CGFloat kTitleSize = 34;
    static constexpr CGFloat kTitleLeft = 30;
    static constexpr CGFloat kFuncButtonInset = 10;
    static constexpr CGFloat kFuncButtonWidth = 80;

    virtual DeviceManagerView* init();
    ~DeviceManagerView() override;

    // The list the host or an answer gives; nothing when absent.
    void setDeviceList(const std::optional<std::vector<DeviceData>>& list);
    void groupingDevice(const std::vector<DeviceData>& list);
    const std::vector<DeviceData>& getDeviceListWithType(int64_t type) const;
    void bridgeModeLayout();
    virtual void addBtnToFunctionViewWithType(int64_t type);
    virtual void showFuncBtnWithTypeSelectedCount(int64_t type, int64_t count);

    // Selection bookkeeping, by MAC address.
    void addSelectedItem(const DeviceData& device);
    void removeSelectedItem(const DeviceData& device);
    void clearSelectedItem() { m_selectedItems.clear(); }
    void removeAllSelectedStatus() { m_selectAllBtn->setSelected(false); }

    void loadListEmptyView();
    void removeListEmptyView();
    void loadNoNetworkView();
    void removeNoNetworkView();

    // The grid's data source and delegate: one section, the current tab's group.
    NSInteger collectionViewNumberOfItemsInSection(UICollectionView* grid,
                                                   NSInteger section) override;
    fnd::Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView* grid,
                                                                        NSIndexPath ip) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView* grid, NSIndexPath ip) override;
    void collectionViewDidDeselectItemAtIndexPath(UICollectionView* grid, NSIndexPath ip) override;
    std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(UICollectionView* grid,
                                                                     NSIndexPath ip) override;
    std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        UICollectionView* grid, NSInteger section) override;

    // Buttons.
    void deviceCategoryAction(NSObject* sender);
    void selectAllAction(NSObject* sender);
    void lockBox(NSObject* sender);
    void addToUnlimitedAction(NSObject* sender);
    void forbidConnectionAction(NSObject* sender);
    void removeUnlimitedAction(NSObject* sender);
    void removeForbiddenAction(NSObject* sender);

    // The box's lock and the panel's own requests.
    void setBoxLockStatus(bool locked);
    void sendLockStatusSettingReq(NSObject* sender);
    void sendDeviceListReq();
    void deviceUnlimitSuccess(CloudBaseReq* request);
    void deviceUnlimitRemovedSuccess(CloudBaseReq* request);
    void deviceForbiddenSuccess(CloudBaseReq* request);
    void deviceForbiddenRemovedSuccess(CloudBaseReq* request);
    void httpRespWithReqObjResponseObj(CloudBaseReq* request, const Json::Value& answer) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t code,
                                           const std::string& message) override;
    void httpNetworkError(CloudBaseReq* request) override;
    void tokenRefusedRequest(CloudBaseReq* request) override { endOverlay(request); }

    const std::optional<std::vector<DeviceData>>& deviceList() const { return m_deviceList; }
    const std::vector<DeviceData>& selectedItems() const { return m_selectedItems; }
    bool bLockStatus() const { return m_bLockStatus; }
    QZButtonWithNum* curTabBtn() const { return m_curTabBtn; }
    QZButtonWithNum* connectedTab() const { return m_connectedTab.get(); }
    QZButtonWithNum* unlimitedTab() const { return m_unlimitedTab.get(); }
    QZButtonWithNum* forbiddenTab() const { return m_forbiddenTab.get(); }
    UILabel* deviceMgrLbl() const { return m_deviceMgrLbl.get(); }
    UIButton* lockBoxBtn() const { return m_lockBoxBtn.get(); }
    UIButton* selectAllBtn() const { return m_selectAllBtn.get(); }
    QZButton* addToUnlimitBtn() const { return m_addToUnlimitBtn.get(); }
    QZButton* cancelUnlimitBtn() const { return m_cancelUnlimitBtn.get(); }
    QZButton* removeForbiddenBtn() const { return m_removeForbiddenBtn.get(); }
    QZButton* forbidConnectionBtn() const { return m_forbidConnectionBtn.get(); }
    UIView* topBar();
    UIView* tabBar();
    UIView* funcBtnView() const { return m_funcBtnView.get(); }
    UICollectionView* deviceListView();
    NoNetworkView* noNetworkView() const { return m_noNetworkView.get(); }
    UIView* listEmptyView() const { return m_listEmptyView.get(); }

protected:
    // The current tab's tag.
    int64_t currentListType() const;
    // The grid again: its old selection dropped, every row of a selected MAC selected anew.
    void reloadGrid();
    void setFuncBtnView(fnd::Ref<UIView> area) { m_funcBtnView = std::move(area); }
    // The activity indicator over the panel for a request, hidden once by its end.
    void showOverlayFor(const CloudBaseReq* request);
    void endOverlay(const CloudBaseReq* request);

private:
    enum class ListStep { AddUnlimited, Forbid, RemoveUnlimited, RemoveForbidden };

    fnd::Ref<QZButtonWithNum> createTabBtnWithTitleTag(const std::string& title, int64_t tag);
    fnd::Ref<QZButton> createFuncBtnWithTitleNormalImgDisableImgPressedImgSelector(
        const std::string& title, fnd::Ref<UIImage> normal, fnd::Ref<UIImage> disabled,
        fnd::Ref<UIImage> pressed, void (DeviceManagerView::*action)(NSObject*));
    void initTopBarContent();
    void initTabBarContent();
    void placeFuncButton(QZButton* button, UIView* rightNeighbour);
    void showCurrentTab(QZButtonWithNum* tab, bool current);
    bool isSelectedMac(const OptText& mac) const;
    void confirm(const std::string& title, const std::string& message,
                 std::function<void(DeviceManagerView*)> step);
    void runListStep(ListStep step);
    // After a list change: nothing selected, the function buttons out of use.
    void listChanged();

    fnd::Ref<UICollectionViewFlowLayout> m_collectionViewLayout;
    fnd::Ref<UILabel> m_deviceMgrLbl;
    fnd::Ref<UIButton> m_lockBoxBtn;
    fnd::Ref<NSLayoutConstraint> m_lockWidth;
    fnd::Ref<UIButton> m_selectAllBtn;
    fnd::Ref<QZButton> m_addToUnlimitBtn;
    fnd::Ref<QZButton> m_cancelUnlimitBtn;
    fnd::Ref<QZButton> m_removeForbiddenBtn;
    fnd::Ref<QZButton> m_forbidConnectionBtn;
    std::optional<std::vector<DeviceData>> m_deviceList;
    std::vector<DeviceData> m_connectedArr;
    std::vector<DeviceData> m_unlimitedArr;
    std::vector<DeviceData> m_forbiddenArr;
    fnd::Ref<QZButtonWithNum> m_connectedTab;
    fnd::Ref<QZButtonWithNum> m_unlimitedTab;
    fnd::Ref<QZButtonWithNum> m_forbiddenTab;
    bool m_bLockStatus = false;
    QZButtonWithNum* m_curTabBtn = nullptr;  // one of the three tabs above
    fnd::Ref<UIView> m_topBar;
    fnd::Ref<UIView> m_tabBar;
    fnd::Ref<UIView> m_funcBtnView;
    fnd::Ref<UICollectionView> m_deviceListView;
    fnd::Ref<NoNetworkView> m_noNetworkView;
    fnd::Ref<UIView> m_listEmptyView;
    std::vector<DeviceData> m_selectedItems;
    // Requests that showed the indicator and have not ended; only compared, never used.
    std::vector<const CloudBaseReq*> m_overlayRequests;
};
