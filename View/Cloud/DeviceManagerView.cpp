// The device manager's build: the top bar with the title, the lock button and the function
// area, the tab bar with select-all, the three tabs and the legend, the grid, the bridged
// layout and the two overlays over the grid.
#include "View/Cloud/DeviceManagerView.h"

#include <algorithm>
#include <utility>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DeviceInfoCollectionCell.h"
#include "View/Cloud/IndicationView.h"
#include "View/Cloud/ListEmptyNotice.h"

namespace {

constexpr CGFloat kPanelCorner = 20;
constexpr CGFloat kBarControlHeight = 42;
constexpr CGFloat kButtonTextExtra = 10;
constexpr CGFloat kImageTitleGap = 5;
constexpr CGFloat kTitleSeparatorGap = 20;
constexpr CGFloat kLockGap = 10;
constexpr CGFloat kSelectAllLeft = 24;
constexpr CGFloat kTabSeparatorGap = 10;
constexpr CGFloat kTabGap = 20;
constexpr CGFloat kTabHeight = 32;
constexpr CGFloat kTabCorner = 10;
constexpr CGFloat kBridgedTabWidth = 100;
constexpr CGFloat kLegendRight = 10;
constexpr CGFloat kFuncTitleSize = 14;
constexpr CGFloat kFuncButtonGap = 20;

fnd::Ref<UIView> plainView() {
    auto view = fnd::make<UIView>();
    view->initWithFrame(CGRectZero);
    return view;
}

fnd::Ref<UIView> separatorLine() {
    auto line = plainView();
    line->setBackgroundColor(CommonUtilsUI::colorWithRGB(DeviceManagerView::kLightRGB));
    return line;
}

// The title a little right of the image: moved, not narrowed, so it is not cut short.
void spaceTitleFromImage(UIButton* button) {
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, kImageTitleGap, 0, -kImageTitleGap));
}

// A tab's title with its spaces (the helper adds 10) and the room of the count.
CGFloat tabWidth(QZButtonWithNum* tab) {
    return CommonUtilsUI::sizeForStrWithFont(tab->currentTitle(), tab->titleLabel()->font()).width +
           QZButtonWithNum::kBadgeWidth;
}

// Image, text and a little room: how wide a plain button of the bars is.
CGFloat imageAndTitleWidth(UIButton* button) {
    const UIImage* image = button->currentImage();
    return (image ? image->size().width : 0) +
           CommonUtilsUI::sizeForStrWithFont(button->currentTitle(), button->titleLabel()->font())
               .width +
           kButtonTextExtra;
}

}  // namespace

DeviceManagerView* DeviceManagerView::init() {
    UIView::initWithFrame(CGRectZero);
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(kPanelCorner);
    m_bLockStatus = false;

    m_connectedTab =
        createTabBtnWithTitleTag(CommonUtils::cirraneText("connected"), kListConnected);
    m_unlimitedTab =
        createTabBtnWithTitleTag(CommonUtils::cirraneText("unlimited"), kListUnlimited);
    m_forbiddenTab =
        createTabBtnWithTitleTag(CommonUtils::cirraneText("forbidden"), kListForbidden);
    // Literal names, so that the artwork check sees each image asked for.
    m_addToUnlimitBtn = createFuncBtnWithTitleNormalImgDisableImgPressedImgSelector(
        CommonUtils::cirraneText("addToUnlimited"),
        CommonUtilsUI::getImgFromBundleWithName("addToUnlimited_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("addToUnlimited_dis"),
        CommonUtilsUI::getImgFromBundleWithName("addToUnlimited_pressed"),
        &DeviceManagerView::addToUnlimitedAction);
    m_forbidConnectionBtn = createFuncBtnWithTitleNormalImgDisableImgPressedImgSelector(
        CommonUtils::cirraneText("forbidConnection"),
        CommonUtilsUI::getImgFromBundleWithName("forbidConnection_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("forbidConnection_dis"),
        CommonUtilsUI::getImgFromBundleWithName("forbidConnection_pressed"),
        &DeviceManagerView::forbidConnectionAction);
    m_cancelUnlimitBtn = createFuncBtnWithTitleNormalImgDisableImgPressedImgSelector(
        CommonUtils::cirraneText("removeUnlimited"),
        CommonUtilsUI::getImgFromBundleWithName("button_remove_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_remove_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_remove_pressed"),
        &DeviceManagerView::removeUnlimitedAction);
    m_removeForbiddenBtn = createFuncBtnWithTitleNormalImgDisableImgPressedImgSelector(
        CommonUtils::cirraneText("removeForbidden"),
        CommonUtilsUI::getImgFromBundleWithName("button_remove_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_remove_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_remove_pressed"),
        &DeviceManagerView::removeForbiddenAction);

    addSubview(topBar());
    addSubview(tabBar());
    addSubview(deviceListView());
    // A share of the panel, but never so low that the function buttons' titles run into their
    // icons (a short window).
    uik::makeConstraints(m_topBar.get(), [this](uik::ConstraintMaker& make) {
        make.top().equalTo(this).offset(kPanelTopGap);
        make.left().right().equalTo(this);
        make.height()
            .equalTo(heightAnchor())
            .multipliedBy(kTopBarShare)
            .priority(UILayoutPriorityDefaultHigh);
        make.height().greaterThanOrEqualTo(kTopBarLeastHeight);
    });
    uik::makeConstraints(m_tabBar.get(), [this](uik::ConstraintMaker& make) {
        make.top().equalTo(m_topBar->bottomAnchor());
        make.left().right().equalTo(this);
        make.height().equalTo(heightAnchor()).multipliedBy(kTabBarShare);
    });
    uik::makeConstraints(m_deviceListView.get(), [this](uik::ConstraintMaker& make) {
        make.top().equalTo(m_tabBar->bottomAnchor());
        make.left().right().bottom().equalTo(this);
    });

    m_curTabBtn = m_connectedTab.get();
    showCurrentTab(m_curTabBtn, true);
    addBtnToFunctionViewWithType(m_curTabBtn->tag());
    m_unlimitedTab->setNumWithImg(0, nullptr);
    m_forbiddenTab->setNumWithImg(0, nullptr);
    m_selectedItems.clear();
    return this;
}

DeviceManagerView::~DeviceManagerView() {
    QZHttpRequest::sharedInstance().removeDelegateForReqBody(this);
}

UIView* DeviceManagerView::topBar() {
    if (!m_topBar) {
        m_topBar = plainView();
        initTopBarContent();
    }
    return m_topBar.get();
}

void DeviceManagerView::initTopBarContent() {
    m_deviceMgrLbl = fnd::make<UILabel>();
    m_deviceMgrLbl->initWithFrame(CGRectZero);
    m_deviceMgrLbl->setFont(UIFont::boldSystemFontOfSize(kTitleSize));
    m_deviceMgrLbl->setTextColor(CommonUtilsUI::colorWithRGB(kTextRGB));
    m_deviceMgrLbl->setText(CommonUtils::cirraneText("deviceManager"));
    m_topBar->addSubview(m_deviceMgrLbl.get());
    auto separator = separatorLine();
    m_topBar->addSubview(separator.get());
    m_lockBoxBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_lockBoxBtn->setTitleColorForState(CommonUtilsUI::colorWithRGB(kBlueRGB),
                                        UIControlStateNormal);
    spaceTitleFromImage(m_lockBoxBtn.get());
    m_lockBoxBtn->addTargetActionForControlEvents(this, &DeviceManagerView::lockBox,
                                                  UIControlEventTouchUpInside);
    m_topBar->addSubview(m_lockBoxBtn.get());
    m_funcBtnView = plainView();
    m_topBar->addSubview(m_funcBtnView.get());

    UIView* bar = m_topBar.get();
    uik::makeConstraints(m_deviceMgrLbl.get(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(kTitleLeft);
        make.top().bottom().equalTo(bar);
    });
    uik::makeConstraints(separator.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(m_deviceMgrLbl->rightAnchor()).offset(kTitleSeparatorGap);
        make.width().equalTo(1);
        make.top().equalTo(m_deviceMgrLbl.get()).offset(kTitleSeparatorGap);
        make.bottom().equalTo(m_deviceMgrLbl.get()).offset(-kTitleSeparatorGap);
    });
    uik::makeConstraints(m_lockBoxBtn.get(), [this, &separator](uik::ConstraintMaker& make) {
        make.left().equalTo(separator->rightAnchor()).offset(kLockGap);
        make.centerY().equalTo(m_deviceMgrLbl.get());
        make.height().equalTo(kBarControlHeight);
    });
    // The width follows the state shown: setBoxLockStatus sets it anew.
    m_lockWidth = uik::makeConstraints(m_lockBoxBtn.get(), [](uik::ConstraintMaker& make) {
                      make.width().equalTo(0);
                  }).front();
    setBoxLockStatus(m_bLockStatus);
    uik::makeConstraints(m_funcBtnView.get(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar->centerXAnchor());
        make.top().right().bottom().equalTo(bar);
    });
}

UIView* DeviceManagerView::tabBar() {
    if (!m_tabBar) {
        m_tabBar = plainView();
        initTabBarContent();
    }
    return m_tabBar.get();
}

void DeviceManagerView::initTabBarContent() {
    UIView* bar = m_tabBar.get();
    m_selectAllBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_selectAllBtn->setImageForState(
        CommonUtilsUI::getImgFromBundleWithName("button_selectall_nomal"), UIControlStateNormal);
    m_selectAllBtn->setImageForState(
        CommonUtilsUI::getImgFromBundleWithName("button_selectall_selected"),
        UIControlStateSelected);
    m_selectAllBtn->setTitleForState(CommonUtils::cirraneText("selectAll"), UIControlStateNormal);
    m_selectAllBtn->setTitleColorForState(CommonUtilsUI::colorWithRGB(kBlueRGB),
                                          UIControlStateNormal);
    m_selectAllBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    spaceTitleFromImage(m_selectAllBtn.get());
    m_selectAllBtn->addTargetActionForControlEvents(this, &DeviceManagerView::selectAllAction,
                                                    UIControlEventTouchUpInside);
    bar->addSubview(m_selectAllBtn.get());
    auto separator = separatorLine();
    bar->addSubview(separator.get());
    for (QZButtonWithNum* tab : {m_connectedTab.get(), m_unlimitedTab.get(), m_forbiddenTab.get()})
        bar->addSubview(tab);

    std::vector<fnd::Ref<IndicationView>> entries;
    for (const auto& [image, key] : {std::pair{"device_online_icon", "onLine"},
                                     std::pair{"device_unlimited_icon", "unlimited"},
                                     std::pair{"device_forbid_icon", "forbidden"}}) {
        auto entry = fnd::make<IndicationView>();
        entry->initWithImgName(CommonUtilsUI::getImgFromBundleWithName(image),
                               CommonUtils::cirraneText(key));
        bar->addSubview(entry.get());
        entries.push_back(entry);
    }

    const CGFloat selectAllWidth = imageAndTitleWidth(m_selectAllBtn.get());
    uik::makeConstraints(m_selectAllBtn.get(), [bar, selectAllWidth](uik::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(kSelectAllLeft);
        make.centerY().equalTo(bar);
        make.height().equalTo(kBarControlHeight);
        make.width().equalTo(selectAllWidth);
    });
    uik::makeConstraints(separator.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(m_selectAllBtn->rightAnchor()).offset(kTabSeparatorGap);
        make.width().equalTo(1);
        make.top().equalTo(m_selectAllBtn.get()).offset(kTabSeparatorGap);
        make.bottom().equalTo(m_selectAllBtn.get()).offset(-kTabSeparatorGap);
    });
    UIView* left = separator.get();
    for (QZButtonWithNum* tab :
         {m_connectedTab.get(), m_unlimitedTab.get(), m_forbiddenTab.get()}) {
        uik::makeConstraints(tab, [bar, left](uik::ConstraintMaker& make) {
            make.left().equalTo(left->rightAnchor()).offset(kTabGap);
            make.centerY().equalTo(bar);
            make.height().equalTo(kTabHeight);
        });
        left = tab;
    }
    // The legend at the right end, its entries side by side.
    UIView* right = nullptr;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // An entry sizes itself only when asked.
        const CGSize size = (*entry)->systemLayoutSizeFittingSize(CGSizeZero);
        uik::makeConstraints(entry->get(), [bar, right, size](uik::ConstraintMaker& make) {
            make.centerY().equalTo(bar);
            make.size().equalTo(size);
            if (right)
                make.right().equalTo(right->leftAnchor());
            else
                make.right().equalTo(bar).offset(-kLegendRight);
        });
        right = entry->get();
    }
}

fnd::Ref<QZButtonWithNum> DeviceManagerView::createTabBtnWithTitleTag(const std::string& title,
                                                                      int64_t tag) {
    auto tab = fnd::make<QZButtonWithNum>();
    tab->initWithFrame(CGRectZero);
    tab->setTitleForState("   " + title, UIControlStateNormal);
    // Left-aligned after its three spaces; the count takes the right end.
    tab->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    tab->layer()->setBorderWidth(1);
    tab->layer()->setBorderColor(CommonUtilsUI::colorWithRGB(kBlueRGB).get());
    tab->layer()->setCornerRadius(kTabCorner);
    tab->setTitleColorForState(CommonUtilsUI::colorWithRGB(kBlueRGB), UIControlStateNormal);
    tab->setTitleColorForState(UIColor::whiteColor(), UIControlStateSelected);
    tab->setTag(tag);
    tab->addTargetActionForControlEvents(this, &DeviceManagerView::deviceCategoryAction,
                                         UIControlEventTouchUpInside);
    const CGFloat width = tabWidth(tab.get());
    uik::makeConstraints(tab.get(),
                         [width](uik::ConstraintMaker& make) { make.width().equalTo(width); });
    return tab;
}

void DeviceManagerView::showCurrentTab(QZButtonWithNum* tab, bool current) {
    tab->setSelected(current);
    tab->refreshNumColor();
    tab->layer()->setBackgroundColor(
        (current ? CommonUtilsUI::colorWithRGB(kCurrentTabRGB) : UIColor::whiteColor()).get());
}

fnd::Ref<QZButton> DeviceManagerView::createFuncBtnWithTitleNormalImgDisableImgPressedImgSelector(
    const std::string& title, fnd::Ref<UIImage> normal, fnd::Ref<UIImage> disabled,
    fnd::Ref<UIImage> pressed, void (DeviceManagerView::*action)(NSObject*)) {
    auto button = fnd::make<QZButton>();
    button->initWithFrame(CGRectZero);
    button->setAxis(QZButton::kAxisVertical);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kFuncTitleSize));
    button->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    button->setTitleForState(title, UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kBlueRGB), UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kLightRGB), UIControlStateDisabled);
    button->setImageForState(std::move(normal), UIControlStateNormal);
    button->setImageForState(std::move(disabled), UIControlStateDisabled);
    button->setImageForState(std::move(pressed), UIControlStateHighlighted);
    button->addTargetActionForControlEvents(this, action, UIControlEventTouchUpInside);
    return button;
}

void DeviceManagerView::addBtnToFunctionViewWithType(int64_t type) {
    for (const auto& view : std::vector<fnd::Ref<UIView>>(m_funcBtnView->subviews()))
        view->removeFromSuperview();
    if (type == kListConnected) {
        placeFuncButton(m_forbidConnectionBtn.get(), nullptr);
        placeFuncButton(m_addToUnlimitBtn.get(), m_forbidConnectionBtn.get());
    } else if (type == kListUnlimited) {
        placeFuncButton(m_cancelUnlimitBtn.get(), nullptr);
    } else if (type == kListForbidden) {
        placeFuncButton(m_removeForbiddenBtn.get(), nullptr);
    }
}

void DeviceManagerView::placeFuncButton(QZButton* button, UIView* rightNeighbour) {
    button->setEnabled(false);
    UIView* area = m_funcBtnView.get();
    area->addSubview(button);
    uik::remakeConstraints(button, [area, rightNeighbour](uik::ConstraintMaker& make) {
        make.top().equalTo(area).offset(kFuncButtonInset);
        make.bottom().equalTo(area).offset(-kFuncButtonInset);
        make.width().equalTo(kFuncButtonWidth);
        if (rightNeighbour)
            make.right().equalTo(rightNeighbour->leftAnchor()).offset(-kFuncButtonGap);
        else
            make.right().equalTo(area).offset(-kFuncButtonInset);
    });
}

void DeviceManagerView::showFuncBtnWithTypeSelectedCount(int64_t type, int64_t count) {
    const bool enabled = count > 0;
    if (type == kListConnected) {
        m_addToUnlimitBtn->setEnabled(enabled);
        m_forbidConnectionBtn->setEnabled(enabled);
    } else if (type == kListUnlimited) {
        m_cancelUnlimitBtn->setEnabled(enabled);
    } else if (type == kListForbidden) {
        m_removeForbiddenBtn->setEnabled(enabled);
    }
}

void DeviceManagerView::bridgeModeLayout() {
    m_unlimitedTab->setHidden(true);
    m_addToUnlimitBtn->setHidden(true);
    UIView* bar = m_tabBar.get();
    QZButtonWithNum* connected = m_connectedTab.get();
    // Never narrower than its title and count, which would run into each other.
    const CGFloat width = std::max(kBridgedTabWidth, tabWidth(m_forbiddenTab.get()));
    uik::remakeConstraints(m_forbiddenTab.get(),
                           [bar, connected, width](uik::ConstraintMaker& make) {
                               make.left().equalTo(connected->rightAnchor()).offset(kTabGap);
                               make.centerY().equalTo(bar);
                               make.width().equalTo(width);
                               make.height().equalTo(kTabHeight);
                           });
}

UICollectionView* DeviceManagerView::deviceListView() {
    if (m_deviceListView) return m_deviceListView.get();
    m_collectionViewLayout = fnd::make<UICollectionViewFlowLayout>();
    m_collectionViewLayout->setScrollDirection(UICollectionViewScrollDirectionVertical);
    m_collectionViewLayout->setMinimumLineSpacing(kGridSpacing);
    m_collectionViewLayout->setMinimumInteritemSpacing(kGridSpacing);
    m_collectionViewLayout->setPacksLastLine(true);  // a short last row keeps the columns
    m_collectionViewLayout->setSectionInset(kGridInsets);
    m_collectionViewLayout->setItemSize(kCardSize);
    m_deviceListView = fnd::make<UICollectionView>();
    m_deviceListView->initWithFrameCollectionViewLayout(CGRectZero, m_collectionViewLayout.get());
    m_deviceListView->setBackgroundColor(UIColor::whiteColor());
    m_deviceListView->setAllowsMultipleSelection(true);
    m_deviceListView->setShowsVerticalScrollIndicator(false);
    m_deviceListView->setShowsHorizontalScrollIndicator(false);
    m_deviceListView->registerClassForCellWithReuseIdentifier<DeviceInfoCollectionCell>(
        "DeviceInfoCollectionCell");
    m_deviceListView->setDelegate(this);
    m_deviceListView->setDataSource(this);
    return m_deviceListView.get();
}

void DeviceManagerView::loadListEmptyView() {
    if (m_listEmptyView) {
        m_listEmptyView->setHidden(false);
        return;
    }
    m_listEmptyView = cloud_ui_parts::makeListEmptyNotice(
        CommonUtilsUI::getImgFromBundleWithName("deviceListEmpty"));
    UIView* notice = m_listEmptyView.get();
    addSubview(notice);
    UIView* grid = m_deviceListView.get();
    uik::makeConstraints(notice,
                         [grid](uik::ConstraintMaker& make) { make.edges().equalTo(grid); });
}

void DeviceManagerView::removeListEmptyView() {
    if (m_listEmptyView) m_listEmptyView->removeFromSuperview();
    m_listEmptyView = nullptr;
}

void DeviceManagerView::loadNoNetworkView() {
    removeNoNetworkView();
    m_noNetworkView = fnd::make<NoNetworkView>();
    m_noNetworkView->initWithFrame(CGRectZero);
    addSubview(m_noNetworkView.get());
    UIView* grid = m_deviceListView.get();
    uik::makeConstraints(m_noNetworkView.get(),
                         [grid](uik::ConstraintMaker& make) { make.edges().equalTo(grid); });
}

void DeviceManagerView::setBoxLockStatus(bool locked) {
    m_bLockStatus = locked;
    // Literal names, so that the artwork check sees each image asked for.
    m_lockBoxBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName(
                                       locked ? "button_lock_nomal" : "button_unlock_nomal"),
                                   UIControlStateNormal);
    m_lockBoxBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName(
                                       locked ? "button_lock_pressed" : "button_unlock_pressed"),
                                   UIControlStateHighlighted);
    m_lockBoxBtn->setTitleForState(CommonUtils::cirraneText(locked ? "locked" : "unlocked"),
                                   UIControlStateNormal);
    if (m_lockWidth) m_lockWidth->setConstant(imageAndTitleWidth(m_lockBoxBtn.get()));
}

void DeviceManagerView::removeNoNetworkView() {
    if (m_noNetworkView) m_noNetworkView->removeFromSuperview();
    m_noNetworkView = nullptr;
}
