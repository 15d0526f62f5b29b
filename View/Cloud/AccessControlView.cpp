#include "View/Cloud/AccessControlView.h"

#include <algorithm>
#include <numbers>
#include <utility>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/Core/CAAnimation.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CloudCardParts.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/QZButton.h"

namespace {

constexpr uint32_t kPolicyTextRGB = 0x666666;
constexpr uint32_t kPolicyPickedRGB = 0xC615DB;
constexpr CGFloat kPolicyCardCorner = 16;
constexpr CGFloat kPolicyTopShare = 0.12;
constexpr CGFloat kPolicyBottomShare = 0.13;
constexpr CGFloat kPolicyInset = 10;
constexpr CGFloat kPolicyHintHeight = 40;
constexpr CGFloat kPolicyTextSize = 18;
constexpr CGFloat kPolicyButtonTitleSize = 16;
constexpr CGFloat kPolicyRingWidth = 4;
constexpr CGFloat kPolicyClosedTextSize = 22;
constexpr CGFloat kPolicySmallestScale = 0.5;

// Several lines, shrinking to fit rather than being cut.
void letWrapAndShrink(UILabel* label) {
    label->setNumberOfLines(0);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(kPolicySmallestScale);
}

}  // namespace

UIView* AccessControlView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(kPolicyCardCorner);
    m_bConnected = false;
    m_curStrategyType = kStrategyNone;
    buildTopBand();
    auto topLine = CloudCardParts::line();
    addSubview(topLine.get());
    buildGrid();
    m_policyHintLbl = CloudCardParts::label(
        CommonUtils::cirraneText("unlimitedPolicySettingSuccess"),
        UIFont::systemFontOfSize(kPolicyTextSize), CommonUtilsUI::colorWithRGB(kPolicyTextRGB));
    letWrapAndShrink(m_policyHintLbl.get());
    addSubview(m_policyHintLbl.get());
    auto bottomLine = CloudCardParts::line();
    addSubview(bottomLine.get());
    buildBottomBand();

    uik::makeConstraints(m_clickToConnectView.get(), [this](uik::ConstraintMaker& make) {
        make.left().top().right().equalTo(this);
        make.height().equalTo(heightAnchor()).multipliedBy(kPolicyTopShare);
        make.bottom().equalTo(m_funcView->topAnchor());
    });
    uik::makeConstraints(topLine.get(), [this](uik::ConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.height().equalTo(1);
        make.top().equalTo(m_clickToConnectView->bottomAnchor()).offset(-1);
    });
    uik::makeConstraints(m_funcView.get(), [this](uik::ConstraintMaker& make) {
        make.width().equalTo(widthAnchor());
        make.centerX().equalTo(this);
        make.bottom().equalTo(m_policyHintLbl->topAnchor());
    });
    uik::makeConstraints(m_policyHintLbl.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(this).offset(kPolicyInset);
        make.right().equalTo(this).offset(-kPolicyInset);
        make.height().equalTo(kPolicyHintHeight);
    });
    uik::makeConstraints(bottomLine.get(), [this](uik::ConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.height().equalTo(1);
        make.top().equalTo(m_bottomView->topAnchor()).offset(-1);
    });
    uik::makeConstraints(m_bottomView.get(), [this](uik::ConstraintMaker& make) {
        make.left().bottom().right().equalTo(this);
        make.top().equalTo(m_policyHintLbl->bottomAnchor()).offset(kPolicyInset);
        make.height().equalTo(heightAnchor()).multipliedBy(kPolicyBottomShare);
    });

    if (!DataCenter::sharedInstance().isAPRoutingMode()) setBridgedModeViewHidden(false);
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &AccessControlView::apWorkingModeChanged, kAPWorkingModeChangedNoti);
    return this;
}

AccessControlView::~AccessControlView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void AccessControlView::buildTopBand() {
    m_networkSwitch = fnd::make<UISwitch>();
    m_networkSwitch->initWithFrame(CGRectZero);
    m_networkSwitch->setOn(true);
    m_networkSwitch->addTargetActionForControlEvents(this, &AccessControlView::networkWorkSwitch,
                                                     UIControlEventValueChanged);
    m_clickToConnectView = CloudCardParts::captionBand("networkCtrlHint", m_networkSwitch.get());
    addSubview(m_clickToConnectView.get());
}

fnd::Ref<UIButton> AccessControlView::policyButtonMakerNormalImgHighLightImgSelectedImgTag(
    const std::string& titleKey, fnd::Ref<UIImage> normal, fnd::Ref<UIImage> highlighted,
    fnd::Ref<UIImage> selected, int64_t tag) {
    auto button = fnd::make<QZButton>();
    button->initWithFrame(CGRectZero);
    button->setTag(tag);
    button->setAxis(QZButton::kAxisVertical);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kPolicyButtonTitleSize));
    button->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    button->setTitleForState(CommonUtils::cirraneText(titleKey), UIControlStateNormal);
    button->setImageForState(std::move(normal), UIControlStateNormal);
    button->setImageForState(std::move(highlighted), UIControlStateHighlighted);
    button->setImageForState(std::move(selected), UIControlStateSelected);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kPolicyTextRGB),
                                  UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kPolicyPickedRGB),
                                  UIControlStateSelected);
    return button;
}

void AccessControlView::buildGrid() {
    m_funcView = fnd::make<UIView>();
    m_funcView->initWithFrame(CGRectZero);
    addSubview(m_funcView.get());
    auto unFilter = policyButtonMakerNormalImgHighLightImgSelectedImgTag(
        "unFilter", CommonUtilsUI::getImgFromBundleWithName("unfilter_policy_normal"),
        CommonUtilsUI::getImgFromBundleWithName("unfilter_policy_pressed"),
        CommonUtilsUI::getImgFromBundleWithName("unfilter_policy_selected"), kStrategyNoFilter);
    auto follow = policyButtonMakerNormalImgHighLightImgSelectedImgTag(
        "follow", CommonUtilsUI::getImgFromBundleWithName("follow_policy_normal"),
        CommonUtilsUI::getImgFromBundleWithName("follow_policy_pressed"),
        CommonUtilsUI::getImgFromBundleWithName("follow_policy_selected"), kStrategyFollow);
    auto whiteList = policyButtonMakerNormalImgHighLightImgSelectedImgTag(
        "whiteList", CommonUtilsUI::getImgFromBundleWithName("whitelist_policy_normal"),
        CommonUtilsUI::getImgFromBundleWithName("whitelist_policy_pressed"),
        CommonUtilsUI::getImgFromBundleWithName("whitelist_policy_selected"), kStrategyWhiteList);
    auto blackList = policyButtonMakerNormalImgHighLightImgSelectedImgTag(
        "blackList", CommonUtilsUI::getImgFromBundleWithName("blacklist_policy_normal"),
        CommonUtilsUI::getImgFromBundleWithName("blacklist_policy_pressed"),
        CommonUtilsUI::getImgFromBundleWithName("blacklist_policy_selected"), kStrategyBlackList);
    UIView* grid = m_funcView.get();
    // Left column right of the centre line by -10, right column left edge +10; top row above.
    const struct {
        UIButton* button;
        bool left;
        bool top;
    } places[] = {{unFilter.get(), true, true},
                  {follow.get(), false, true},
                  {whiteList.get(), true, false},
                  {blackList.get(), false, false}};
    for (const auto& place : places) {
        grid->addSubview(place.button);
        uik::makeConstraints(place.button, [grid, &place](uik::ConstraintMaker& make) {
            make.size().equalTo(kStrategyButtonSize);
            if (place.left)
                make.right().equalTo(grid->centerXAnchor()).offset(-kPolicyInset);
            else
                make.left().equalTo(grid->centerXAnchor()).offset(kPolicyInset);
            if (place.top)
                make.bottom().equalTo(grid->centerYAnchor()).offset(-kPolicyInset);
            else
                make.top().equalTo(grid->centerYAnchor());
        });
    }
    m_funcBtnGroup = fnd::make<QZButtonGroup>();
    m_funcBtnGroup->setExclusive(true);
    m_funcBtnGroup->setDelegate(this);
    for (UIButton* b : {unFilter.get(), follow.get(), blackList.get(), whiteList.get()})
        m_funcBtnGroup->addButtonWithId(b, b->tag());
}

fnd::Ref<UIButton> AccessControlView::managerButton(const std::string& titleKey) {
    auto button = CloudCardParts::actionButton(titleKey);
    button->addTargetActionForControlEvents(this, &AccessControlView::buttonAction,
                                            UIControlEventTouchUpInside);
    return button;
}

void AccessControlView::buildBottomBand() {
    m_bottomView = fnd::make<UIView>();
    m_bottomView->initWithFrame(CGRectZero);
    addSubview(m_bottomView.get());
    UIView* band = m_bottomView.get();
    m_deviceMgrBtn = managerButton("connectedDevice");
    m_policyMgrBtn = managerButton("policyManagement");
    band->addSubview(m_deviceMgrBtn.get());
    band->addSubview(m_policyMgrBtn.get());
    uik::makeConstraints(m_deviceMgrBtn.get(), [band](uik::ConstraintMaker& make) {
        make.left().equalTo(band).offset(kPolicyInset);
        make.top().equalTo(band).offset(kPolicyInset);
        make.bottom().equalTo(band).offset(-kPolicyInset);
        make.right().equalTo(band->centerXAnchor()).offset(-kPolicyInset);
    });
    uik::makeConstraints(m_policyMgrBtn.get(), [band](uik::ConstraintMaker& make) {
        make.left().equalTo(band->centerXAnchor()).offset(kPolicyInset);
        make.top().equalTo(band).offset(kPolicyInset);
        make.bottom().equalTo(band).offset(-kPolicyInset);
        make.right().equalTo(band).offset(-kPolicyInset);
    });
}

UIView* AccessControlView::bridgedModeView() {
    if (!m_bridgedModeView)
        m_bridgedModeView = CloudCardParts::notice("APInBridgedMode", "networkCtrlDisable",
                                                   "apInBridgedModeHint", kPolicyInset);
    return m_bridgedModeView.get();
}

void AccessControlView::setBridgedModeViewHidden(bool hidden) {
    if (!hidden) {
        UIView* notice = bridgedModeView();
        addSubview(notice);
        uik::remakeConstraints(notice, [this](uik::ConstraintMaker& make) {
            make.left().right().equalTo(this);
            make.top().equalTo(m_clickToConnectView->bottomAnchor());
            make.bottom().equalTo(m_bottomView->topAnchor()).offset(-1);
        });
        m_networkSwitch->setHidden(true);
        CloudCardParts::setActionEnabled(m_policyMgrBtn.get(), false);
        return;
    }
    if (!m_bridgedModeView) return;
    m_bridgedModeView->removeFromSuperview();
    m_bridgedModeView = nullptr;
    m_networkSwitch->setHidden(false);
    CloudCardParts::setActionEnabled(m_policyMgrBtn.get(), true);
}

void AccessControlView::apWorkingModeChanged(NSNotification*) {
    setBridgedModeViewHidden(DataCenter::sharedInstance().isAPRoutingMode());
}

fnd::Ref<UIView> AccessControlView::makePauseConnectView() {
    auto notice = fnd::make<UIView>();
    notice->initWithFrame(CGRectZero);
    notice->setBackgroundColor(UIColor::whiteColor());
    auto picture = fnd::make<UIImageView>();
    picture->initWithImage(CommonUtilsUI::getImgFromBundleWithName("cloud_close"));
    auto text = CloudCardParts::label(CommonUtils::cirraneText("networkCloseHint"),
                                      UIFont::boldSystemFontOfSize(kPolicyClosedTextSize),
                                      UIColor::lightGrayColor());
    letWrapAndShrink(text.get());
    notice->addSubview(picture.get());
    notice->addSubview(text.get());
    UIView* n = notice.get();
    uik::makeConstraints(picture.get(),
                         [n](uik::ConstraintMaker& make) { make.center().equalTo(n); });
    uik::makeConstraints(text.get(), [n, &picture](uik::ConstraintMaker& make) {
        make.top().equalTo(picture->bottomAnchor());
        make.bottom().equalTo(n);
        make.left().equalTo(n).offset(kPolicyInset);
        make.right().equalTo(n).offset(-kPolicyInset);
    });
    return notice;
}

void AccessControlView::networkConnected() {
    m_bConnected = true;
    reloadViewWhenNetworkConnected();
}

void AccessControlView::networkDisconnected() {
    m_bConnected = false;
    reloadViewWhenNetworkDisconnected();
}

void AccessControlView::reloadViewWhenNetworkConnected() {
    setBridgedModeViewHidden(true);
    if (m_pauseConnectView) m_pauseConnectView->removeFromSuperview();
    m_pauseConnectView = nullptr;
    m_policyHintLbl->setHidden(false);
    // The switch shows the confirmed state also after the teacher's move was refused.
    m_networkSwitch->setOnAnimated(true, true);
}

void AccessControlView::reloadViewWhenNetworkDisconnected() {
    setBridgedModeViewHidden(true);
    if (!m_pauseConnectView) {
        m_pauseConnectView = makePauseConnectView();
        addSubview(m_pauseConnectView.get());
        uik::makeConstraints(m_pauseConnectView.get(), [this](uik::ConstraintMaker& make) {
            make.edges().equalTo(m_funcView.get());
        });
    }
    m_networkSwitch->setOnAnimated(false, true);
    m_policyHintLbl->setHidden(true);
}

void AccessControlView::stopRing() {
    if (!m_arcLayer) return;
    m_arcLayer->removeAllAnimations();
    m_arcLayer->removeFromSuperlayer();
    m_arcLayer = nullptr;
}

void AccessControlView::setStrategyType(int64_t type) {
    if (type == kStrategyNone) return;
    if (type == kStrategyNetworkClosed) {
        networkDisconnected();
        return;
    }
    m_bConnected = true;
    m_policyHintLbl->setText(getHintStrWithStrategyType(type).value_or(""));
    m_funcBtnGroup->unselectedAll();
    stopRing();
    m_curStrategyType = type == kStrategyFollowOther ? kStrategyFollow : type;
    const uint64_t confirmation = ++m_confirmations;
    fnd::Ref<UIButton> button(m_funcBtnGroup->buttonWithId(m_curStrategyType));
    if (!button) return;
    UIView::animateWithDurationAnimationsCompletion(
        kRingSeconds,
        [this, button] {
            button->setAlpha(0.99);
            drawRoundOnButtonIcon(button.get());
        },
        [weak = fnd::Weak<AccessControlView>(this), button, confirmation](bool) {
            button->setAlpha(1.0);
            auto self = weak.lock();
            // A newer confirmation has its own ring and selection.
            if (!self || self->m_confirmations != confirmation) return;
            self->stopRing();
            self->m_funcBtnGroup->setSelectedId(self->m_curStrategyType);
        });
}

void AccessControlView::drawRoundOnButtonIcon(UIButton* button) {
    // Inscribed in the icon's frame, so the ring never reaches the card's name under it.
    button->layoutIfNeeded();
    const CGRect icon = button->imageView()->frame();
    const CGFloat radius = (std::min(icon.size.width, icon.size.height) - kPolicyRingWidth) / 2;
    const CGFloat side = 2 * radius + kPolicyRingWidth;
    CGPath arc;
    arc.arc(CGPointMake(side / 2, side / 2), radius, -std::numbers::pi / 2,
            3 * std::numbers::pi / 2, true);
    m_arcLayer = CAShapeLayer::layer();
    m_arcLayer->setPath(arc);
    m_arcLayer->setStrokeColor(CommonUtilsUI::colorWithRGB(kPolicyPickedRGB).get());
    m_arcLayer->setLineWidth(kPolicyRingWidth);
    m_arcLayer->setFrame(
        CGRectMake(CGRectGetMidX(icon) - side / 2, CGRectGetMidY(icon) - side / 2, side, side));
    m_arcLayer->setFillColor(UIColor::clearColor().get());
    button->layer()->addSublayer(m_arcLayer.get());
    auto draw = CABasicAnimation::animationWithKeyPath("strokeEnd");
    draw->setFromValue(fnd::Value(0.0));
    draw->setToValue(fnd::Value(1.0));
    draw->setDuration(kRingSeconds);
    m_arcLayer->addAnimationForKey(draw.get(), "key");
}

std::optional<std::string> AccessControlView::getStrategyStrWithType(int64_t type) {
    switch (type) {
        case kStrategyNoFilter:
            return "no_filter";
        case kStrategyFollow:
            return "follow";
        case kStrategyBlackList:
            return "blacklist";
        case kStrategyWhiteList:
            return "whitelist";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> AccessControlView::getHintStrWithStrategyType(int64_t type) {
    switch (type) {
        case kStrategyNoFilter:
            return CommonUtils::cirraneText("unlimitedPolicySettingSuccess");
        case kStrategyFollow:
            return CommonUtils::cirraneText("followLocalHostSuccess");
        case kStrategyBlackList:
            return CommonUtils::cirraneText("blackListPolicySettingSuccess");
        case kStrategyWhiteList:
            return CommonUtils::cirraneText("whiteListPolicySettingSuccess");
        case kStrategyFollowOther:
            return fnd::stringWithFormat(
                CommonUtils::cirraneText("followOtherSuccess"),
                DataCenter::sharedInstance().getLatestFollowName().value_or(""));
        default:
            return std::nullopt;
    }
}

void AccessControlView::buttonGroupButtonSelected(QZButtonGroup*, UIButton* button, bool) {
    const int64_t tag = button->tag();
    if (tag == m_curStrategyType && tag != kStrategyFollow) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (AccessControlViewProtocol* delegate = m_delegate.get())
        delegate->setStrategyTypeTypeStr(tag, getStrategyStrWithType(tag));
}

void AccessControlView::networkWorkSwitch(NSObject*) {
    const bool on = m_networkSwitch->isOn();
    if (on == m_bConnected) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (AccessControlViewProtocol* delegate = m_delegate.get())
        delegate->setNetworkEnableTypeStr(on, getStrategyStrWithType(m_curStrategyType));
}

void AccessControlView::buttonAction(NSObject* sender) {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    AccessControlViewProtocol* delegate = m_delegate.get();
    if (!delegate) return;
    if (sender == m_deviceMgrBtn.get())
        delegate->gotoDeviceMgr();
    else if (sender == m_policyMgrBtn.get())
        delegate->whiteBlackListMgr();
}
