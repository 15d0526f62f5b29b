#include "View/Cloud/FollowDeviceAddView.h"

#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr CGFloat kFollowButtonTitleSize = 14;
constexpr CGFloat kFollowButtonSpacing = 4;
constexpr CGFloat kFollowHintGap = 10;
constexpr CGFloat kFollowHintSize = 24;
constexpr CGFloat kFollowHintSmallestScale = 0.5;

}  // namespace

FollowDeviceAddView* FollowDeviceAddView::init() {
    UnlimitedDeviceAddView::init();
    clearTopBar();
    initTopBar();
    tabBar()->removeFromSuperview();
    uik::remakeConstraints(topBar(), [this](uik::ConstraintMaker& make) {
        make.top().equalTo(this).offset(kPanelTopGap);
        make.left().right().equalTo(this);
        make.height().equalTo(heightAnchor()).multipliedBy(kTopBarShare);
    });
    UIView* bar = topBar();
    uik::remakeConstraints(deviceListView(), [this, bar](uik::ConstraintMaker& make) {
        make.top().equalTo(bar->bottomAnchor());
        make.left().right().bottom().equalTo(this);
    });
    // One device at a time.
    deviceListView()->setAllowsMultipleSelection(false);
    return this;
}

void FollowDeviceAddView::initTopBar() {
    m_followDeviceHintLbl = barLabel(CommonUtils::cirraneText("followHint"), kTextRGB);
    // The question is long: in smaller type it takes the bar up to the confirm button, and
    // shrinks further if a translation needs it.
    m_followDeviceHintLbl->setFont(UIFont::boldSystemFontOfSize(kFollowHintSize));
    m_followDeviceHintLbl->setAdjustsFontSizeToFitWidth(true);
    m_followDeviceHintLbl->setMinimumScaleFactor(kFollowHintSmallestScale);
    placeFunctionArea();
    loadFuncView();
    UIView* bar = topBar();
    uik::makeConstraints(m_followDeviceHintLbl.get(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(kTitleLeft);
        make.top().bottom().equalTo(bar);
        // Up to the confirm button at the bar's right end.
        make.right().equalTo(bar).offset(-(kFuncButtonInset + kFuncButtonWidth + kFollowHintGap));
    });
}

void FollowDeviceAddView::loadFuncView() {
    m_finishBtn = fnd::make<QZButton>();
    m_finishBtn->initWithFrame(CGRectZero);
    // The tick beside the word: stacked, a low bar put the tick over it.
    m_finishBtn->setAxis(QZButton::kAxisHorizontal);
    m_finishBtn->setSpacing(kFollowButtonSpacing);
    m_finishBtn->titleLabel()->setFont(UIFont::systemFontOfSize(kFollowButtonTitleSize));
    m_finishBtn->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    m_finishBtn->setTitleForState(CommonUtils::cirraneText("confirm"), UIControlStateNormal);
    m_finishBtn->setTitleColorForState(CommonUtilsUI::colorWithRGB(kBlueRGB), UIControlStateNormal);
    m_finishBtn->setTitleColorForState(CommonUtilsUI::colorWithRGB(kLightRGB),
                                       UIControlStateDisabled);
    m_finishBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("button_done_nomal"),
                                  UIControlStateNormal);
    m_finishBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("button_done_pressed"),
                                  UIControlStateHighlighted);
    m_finishBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("button_done_disable"),
                                  UIControlStateDisabled);
    m_finishBtn->setEnabled(false);
    m_finishBtn->addTargetActionForControlEvents(this, &FollowDeviceAddView::finishAction,
                                                 UIControlEventTouchUpInside);
    UIView* area = funcBtnView();
    area->addSubview(m_finishBtn.get());
    uik::makeConstraints(m_finishBtn.get(), [area](uik::ConstraintMaker& make) {
        make.top().equalTo(area).offset(kFuncButtonInset);
        make.bottom().equalTo(area).offset(-kFuncButtonInset);
        make.right().equalTo(area).offset(-kFuncButtonInset);
        make.width().equalTo(kFuncButtonWidth);
    });
}

void FollowDeviceAddView::showFuncBtnWithTypeSelectedCount(int64_t, int64_t count) {
    if (m_finishBtn) m_finishBtn->setEnabled(count > 0);
}

void FollowDeviceAddView::finishAction(NSObject*) {
    const std::vector<NSIndexPath> picked = deviceListView()->indexPathsForSelectedItems();
    if (picked.empty()) return;
    const std::vector<DeviceData>& group = getDeviceListWithType(kListConnected);
    const NSInteger row = picked.front().item();
    if (row < 0 || static_cast<size_t>(row) >= group.size()) return;
    // A copy: the delegate takes the picker away.
    const DeviceData device = group[static_cast<size_t>(row)];
    const fnd::Ref<UIView> keep(this);
    if (UnlimitedDeviceAddViewProtocol* listener = delegate())
        listener->selectedItemNameMac(device.name, device.mac_address);
}
