// The hub's full-screen manager containers: each manager opens anew in a container with a way
// back over the home cards, and leaves with it.
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/FollowDeviceAddView.h"
#include "View/Cloud/SMBFileBrowseMainView.h"

namespace {

constexpr CGFloat kBackTitleInset = 10;
constexpr CGFloat kBackExtraWidth = 20;
constexpr CGFloat kMessageFontSize = 20;
constexpr CGFloat kUsedFontSize = 18;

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

UIView* AccessCtrlMgrViewController::openPage(UIView* page, const OptText& backTitleKey,
                                              CGFloat bottomInset) {
    const OptText title =
        backTitleKey ? OptText(CommonUtils::cirraneText(*backTitleKey)) : std::nullopt;
    UIView* container = loadMgrViewWithBackButtontitleMessage(page, title, std::nullopt);
    placeContent(page, container, bottomInset);
    return container;
}

void AccessCtrlMgrViewController::gotoDeviceMgr() {
    drop(m_deviceMgrView);
    m_deviceMgrView = fnd::make<DeviceManagerView>();
    m_deviceMgrView->init();
    DataCenter& session = DataCenter::sharedInstance();
    m_deviceMgrView->setDeviceList(session.getDeviceList());
    if (!session.isAPRoutingMode()) m_deviceMgrView->bridgeModeLayout();
    openPage(m_deviceMgrView.get(), "backToMain", 0);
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
    drop(m_smbAccountMgrView);
    m_smbAccountMgrView = fnd::make<SMBAccountMgrMainView>();
    m_smbAccountMgrView->setDelegate(this);
    m_smbAccountMgrView->setRootVC(this);
    m_smbAccountMgrView->init();
    openPage(m_smbAccountMgrView.get(), "backToMain", 0);
}

void AccessCtrlMgrViewController::gotoStorageMgrView() {
    drop(m_smbFileBrowseView);
    auto browser = fnd::make<SMBFileBrowseMainView>();
    browser->init();
    browser->setRootVC(this);
    m_smbFileBrowseView = browser;
    UIView* container = loadMgrViewWithBackButtontitleMessage(
        browser.get(), CommonUtils::cirraneText("backToMain"), std::nullopt);
    placeContent(browser.get(), container, 0);
}

void AccessCtrlMgrViewController::gotoStudentSambaView() {
    auto browser = fnd::make<SMBFileBrowseMainView>();
    browser->init();
    browser->setRootVC(this);
    m_smbFileBrowseView = browser;
    UIView* container =
        loadMgrViewWithBackButtontitleMessage(browser.get(), std::nullopt, std::nullopt);
    placeContent(browser.get(), container, 0);
    browser->cloudDiskStatusChanged(nullptr);
}

void AccessCtrlMgrViewController::checkStudentSamba(const SMBAccountInfo& account) {
    drop(m_smbFileBrowseView);
    auto browser = fnd::make<SMBFileBrowseMainView>();
    browser->initWithAccountNameNickName(account.name.value_or(""), account.nickName.value_or(""));
    browser->setRootVC(this);
    m_smbFileBrowseView = browser;

    auto container = fnd::make<UIView>();
    container->initWithFrame(CGRectZero);
    auto back = UIButton::buttonWithType(UIButtonTypeCustom);
    fnd::Ref<UIImage> arrow = CommonUtilsUI::getImgFromBundleWithName("return");
    back->setImageForState(arrow, UIControlStateNormal);
    back->setTitleEdgeInsets(UIEdgeInsetsMake(0, kContainerInset, 0, -kContainerInset));
    back->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    const std::string title = CommonUtils::cirraneText("backToAccountMgr");
    back->setTitleForState(title, UIControlStateNormal);
    back->addTargetActionForControlEvents(this, &AccessCtrlMgrViewController::backToAccountMgrView,
                                          UIControlEventTouchUpInside);
    const CGFloat width =
        (arrow ? arrow->size().width : 0) + kContainerInset +
        CommonUtilsUI::sizeForStrWithFont(title, back->titleLabel()->font()).width +
        kBackExtraWidth;
    auto used = fnd::make<UILabel>();
    used->initWithFrame(CGRectZero);
    used->setFont(UIFont::boldSystemFontOfSize(kUsedFontSize));
    used->setTextColor(UIColor::whiteColor());
    used->setTextAlignment(NSTextAlignmentCenter);
    used->setText(fnd::stringWithFormat(CommonUtils::cirraneText("hasUsed"),
                                        account.fileSizeStr.value_or("")));
    container->addSubview(back.get());
    container->addSubview(used.get());
    container->addSubview(browser.get());
    view()->addSubview(container.get());
    UIView* root = view();
    UIView* box = container.get();
    uik::makeConstraints(box, [root](uik::ConstraintMaker& make) { make.edges().equalTo(root); });
    uik::makeConstraints(back.get(), [&](uik::ConstraintMaker& make) {
        make.left().top().equalTo(box).offset(kContainerInset);
        make.width().equalTo(width);
        make.height().equalTo(kContainerBackHeight);
    });
    uik::makeConstraints(used.get(), [&](uik::ConstraintMaker& make) {
        make.centerX().equalTo(box);
        make.top().bottom().equalTo(back.get());
    });
    placeContent(browser.get(), box, 0);
    if (m_backBtn) m_backBtn->setHidden(true);
}

void AccessCtrlMgrViewController::backToAccountMgrView(NSObject* sender) {
    if (auto* button = dynamic_cast<UIView*>(sender); button && button->superview())
        button->superview()->removeFromSuperview();
    drop(m_smbFileBrowseView);
    if (m_backBtn) m_backBtn->setHidden(false);
}

void AccessCtrlMgrViewController::showDeviceForFollow() {
    auto picker = fnd::make<FollowDeviceAddView>();
    picker->init();
    picker->setDelegate(this);
    openPage(picker.get(), "backToMain", 0)->setTag(kFollowPickerTag);
    picker->setDeviceList(DataCenter::sharedInstance().getDeviceList());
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

bool AccessCtrlMgrViewController::accessibilityPerformEscape() {
    if (!m_overlayRequests.empty()) return true;
    const auto shown = [](UIButton* button) {
        return button && button->window() && !button->isHidden();
    };
    if (shown(m_backBtn.get())) {
        backAction(m_backBtn.get());
        return true;
    }
    // A student's disk opened from the accounts: its own way back, beside the browser.
    if (m_smbFileBrowseView && m_smbFileBrowseView->window() && m_smbAccountMgrView) {
        backToAccountMgrView(m_smbFileBrowseView.get());
        return true;
    }
    if (shown(m_backButton.get())) {
        popSelf(nullptr);
        return true;
    }
    return false;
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

SMBFileBrowseMainView* AccessCtrlMgrViewController::studentBrowser() const {
    if (DataCenter::sharedInstance().isTeacher()) return nullptr;
    return dynamic_cast<SMBFileBrowseMainView*>(m_smbFileBrowseView.get());
}
