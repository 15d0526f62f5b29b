// The hub's full-screen manager containers: each manager opens anew in a container with a way
// back over the home cards, and leaves with it.
#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/HubPlaceholderView.h"

namespace {

constexpr CGFloat kBackTitleInset = 10;
constexpr CGFloat kBackExtraWidth = 20;
constexpr CGFloat kMessageFontSize = 20;

template <class V>
void drop(fnd::Ref<V>& view) {
    if (view) view->removeFromSuperview();
    view = nullptr;
}

}  // namespace

UIView* AccessCtrlMgrViewController::loadMgrViewWithBackButtontitleMessage(UIView* content,
                                                                           const OptText& title,
                                                                           const OptText& message) {
    auto container = fnd::make<UIView>();
    container->initWithFrame(CGRectZero);
    UINavigationController* navigation = navigationController();
    if (navigation) navigation->setNavigationBarHidden(true);

    if (m_backBtn) m_backBtn->removeFromSuperview();
    m_backBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    fnd::Ref<UIImage> back = CommonUtilsUI::getImgFromBundleWithName("return");
    m_backBtn->setImageForState(back, UIControlStateNormal);
    // Moved right, not narrowed: an inset on the left alone would cut the title short.
    m_backBtn->setTitleEdgeInsets(UIEdgeInsetsMake(0, kBackTitleInset, 0, -kBackTitleInset));
    m_backBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_backBtn->setTitleForState(title.value_or(""), UIControlStateNormal);
    m_backBtn->addTargetActionForControlEvents(this, &AccessCtrlMgrViewController::backAction,
                                               UIControlEventTouchUpInside);
    const CGFloat width =
        (back ? back->size().width : 0) + kBackTitleInset +
        CommonUtilsUI::sizeForStrWithFont(title, m_backBtn->titleLabel()->font()).width +
        kBackExtraWidth;
    if (!title) {
        m_backBtn->setHidden(true);
        if (navigation) navigation->setNavigationBarHidden(false);
    }

    m_naviBarMessageLbl = fnd::make<UILabel>();
    m_naviBarMessageLbl->initWithFrame(CGRectZero);
    m_naviBarMessageLbl->setFont(UIFont::systemFontOfSize(kMessageFontSize));
    m_naviBarMessageLbl->setTextColor(UIColor::whiteColor());
    m_naviBarMessageLbl->setTextAlignment(NSTextAlignmentCenter);
    m_naviBarMessageLbl->setText(message.value_or(""));

    container->addSubview(m_backBtn.get());
    container->addSubview(m_naviBarMessageLbl.get());
    container->addSubview(content);
    view()->addSubview(container.get());
    UIView* root = view();
    uik::makeConstraints(container.get(),
                         [root](uik::ConstraintMaker& make) { make.edges().equalTo(root); });
    uik::makeConstraints(m_backBtn.get(), [&](uik::ConstraintMaker& make) {
        make.left().top().equalTo(container.get()).offset(kContainerInset);
        make.width().equalTo(width);
        make.height().equalTo(kContainerBackHeight);
    });
    uik::makeConstraints(m_naviBarMessageLbl.get(), [&](uik::ConstraintMaker& make) {
        make.centerX().equalTo(container.get());
        make.top().bottom().equalTo(m_backBtn.get());
    });
    return container.get();
}

void AccessCtrlMgrViewController::placeContent(UIView* content, UIView* container,
                                               CGFloat bottomInset) {
    UINavigationController* navigation = navigationController();
    const CGFloat barHeight = navigation ? navigation->navigationBar()->frame().size.height : 0;
    uik::makeConstraints(content, [&](uik::ConstraintMaker& make) {
        make.left().equalTo(container).offset(kContainerInset);
        make.right().equalTo(container).offset(-kContainerInset);
        make.top().equalTo(container).offset(barHeight + kContainerInset);
        make.bottom().equalTo(container).offset(-bottomInset);
    });
}

UIView* AccessCtrlMgrViewController::openPlaceholder(fnd::Ref<UIView>& slot,
                                                     const std::string& titleKey,
                                                     const OptText& backTitleKey,
                                                     CGFloat bottomInset) {
    drop(slot);
    auto page = fnd::make<HubPlaceholderView>();
    page->initWithTitleKey(titleKey);
    slot = page;
    const OptText title =
        backTitleKey ? OptText(CommonUtils::cirraneText(*backTitleKey)) : std::nullopt;
    UIView* container = loadMgrViewWithBackButtontitleMessage(slot.get(), title, std::nullopt);
    placeContent(slot.get(), container, bottomInset);
    return container;
}

void AccessCtrlMgrViewController::gotoDeviceMgr() {
    openPlaceholder(m_deviceMgrView, "connectedDevice", "backToMain", 0);
    requestDeviceList();
    getBoxLockStatus();
    startTimer();
}

void AccessCtrlMgrViewController::whiteBlackListMgr() {
    drop(m_wbListMgrView);
    m_wbListMgrView = fnd::make<WhiteBlackListMgrView>();
    m_wbListMgrView->init();
    m_wbListMgrView->setDelegate(this);
    UIView* container = loadMgrViewWithBackButtontitleMessage(
        m_wbListMgrView.get(), CommonUtils::cirraneText("backToMain"), std::nullopt);
    placeContent(m_wbListMgrView.get(), container, kContainerInset);
    requestWhiteList(true);
}

void AccessCtrlMgrViewController::gotoAccountMgrView() {
    openPlaceholder(m_smbAccountMgrView, "accountMgr", "backToMain", 0);
}

void AccessCtrlMgrViewController::gotoStorageMgrView() {
    openPlaceholder(m_smbFileBrowseView, "storageBox", "backToMain", 0);
}

void AccessCtrlMgrViewController::gotoStudentSambaView() {
    openPlaceholder(m_smbFileBrowseView, "storageBox", std::nullopt, 0);
}

void AccessCtrlMgrViewController::showDeviceForFollow() {
    fnd::Ref<UIView> picker;
    openPlaceholder(picker, "followPicker", "backToMain", 0)->setTag(kFollowPickerTag);
}

void AccessCtrlMgrViewController::selectedItemNameMac(const OptText& name, const OptText& mac) {
    if (UIView* picker = view()->viewWithTag(kFollowPickerTag)) picker->removeFromSuperview();
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    switchStrategyModeFollowMac("follow", mac);
    DataCenter::sharedInstance().setLatestFollowMacName(mac, name);
}

void AccessCtrlMgrViewController::backAction(NSObject* sender) {
    if (auto* button = dynamic_cast<UIView*>(sender); button && button->superview())
        button->superview()->removeFromSuperview();
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    removeMainView();
    stopTimer();
}

void AccessCtrlMgrViewController::removeMainView() {
    drop(m_smbAccountMgrView);
    drop(m_smbFileBrowseView);
    drop(m_deviceMgrView);
    drop(m_wbListMgrView);
}

void AccessCtrlMgrViewController::removeAllSubViews() {
    drop(m_deviceMgrView);
    drop(m_wbListMgrView);
    if (m_accessCtrlView) m_accessCtrlView->removeFromSuperview();
    m_accessCtrlView = nullptr;
    drop(m_smbAccountMgrView);
    drop(m_smbFileBrowseView);
}
