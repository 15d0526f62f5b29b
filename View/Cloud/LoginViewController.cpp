#include "View/Cloud/LoginViewController.h"

#include <regex>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controllers/UIBarButtonItem.h"
#include "Platform/UIKit/Controllers/UINavigationBar.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr unsigned kScreensLogModule = 10;  // the cloud-box screens
constexpr CGFloat kPanelHeight = 560;       // with the remember switch below the button
constexpr CGFloat kPanelShareOfWidth = 0.5;
constexpr CGFloat kLogoAboveBottom = 20;
constexpr CGFloat kPanelAboveLogo = 10;
constexpr CGFloat kVersionRightInset = 30;
constexpr CGFloat kNoticeShareOfWidth = 0.6;
constexpr CGFloat kNoticeShareOfHeight = 0.5;
constexpr CGFloat kNoticeTitleFont = 50;
constexpr CGFloat kNoticeHintFont = 25;
constexpr CGFloat kNoticeTitleAboveCentre = 60;
constexpr CGFloat kNoticeHintGap = 30;
constexpr CGSize kRefreshSize{240, 50};
constexpr CGFloat kRefreshCorner = 25;
constexpr CGFloat kRefreshFont = 24;
constexpr CGRect kBackFrame{{0, 0}, {100, 30}};

const std::regex& ipPattern() {
    static const std::regex pattern(
        R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))");
    return pattern;
}

const std::regex& portPattern() {
    static const std::regex pattern(R"(^[1-9]\d*$)");
    return pattern;
}

fnd::Ref<UILabel> noticeLine(const std::string& key, CGFloat size) {
    auto label = fnd::make<UILabel>();
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::boldSystemFontOfSize(size));
    label->setNumberOfLines(0);
    label->setText(CommonUtils::cirraneText(key));
    return label;
}

}  // namespace

LoginViewController::~LoginViewController() {
    stopAlertObservers();
    QZHttpRequest::sharedInstance().removeDelegateForReqBody(this);
}

void LoginViewController::viewDidLoad() {
    m_hasLogin = false;
    m_apList.clear();
    UIView* root = view();
    root->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 0.5));
    m_bkImgView = fnd::make<UIImageView>();
    m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName("login_bk"));
    root->addSubview(m_bkImgView.get());
    uik::makeConstraints(m_bkImgView.get(),
                         [root](uik::ConstraintMaker& make) { make.edges().equalTo(root); });

    m_loginView = fnd::make<LoginView>();
    m_loginView->initWithFrame(CGRectZero);
    m_loginView->setDelegate(this);
    root->addSubview(m_loginView.get());
    auto logo = fnd::make<UIImageView>();
    logo->setImage(CommonUtilsUI::getImgFromBundleWithName("icon_tessarin"));
    root->addSubview(logo.get());
    uik::makeConstraints(logo.get(), [root](uik::ConstraintMaker& make) {
        make.centerX().equalTo(root);
        make.bottom().equalTo(root).offset(-kLogoAboveBottom);
    });
    // In the middle, or higher in a low window, where the remember line would touch the logo.
    uik::makeConstraints(m_loginView.get(), [root, &logo](uik::ConstraintMaker& make) {
        make.centerX().equalTo(root);
        make.centerY().equalTo(root).priority(UILayoutPriorityDefaultHigh);
        make.bottom().lessThanOrEqualTo(logo->topAnchor()).offset(-kPanelAboveLogo);
        make.width().equalTo(root->widthAnchor()).multipliedBy(kPanelShareOfWidth);
        make.height().equalTo(kPanelHeight);
    });

    // The manual address button is made but given no place: nothing on screen leads to it.
    m_ipConfigBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_ipConfigBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("button_more_nomal"),
                                    UIControlStateNormal);
    m_ipConfigBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("button_more_pressed"),
                                    UIControlStateHighlighted);
    m_ipConfigBtn->addTargetActionForControlEvents(this, &LoginViewController::ipConfigAction,
                                                   UIControlEventTouchUpInside);

    NSBundle* bundle = NSBundle::mainBundle();
    m_versionLbl = fnd::make<UILabel>();
    m_versionLbl->setTextColor(UIColor::whiteColor());
    m_versionLbl->setText(
        "v" + bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").toString() + "." +
        bundle->objectForInfoDictionaryKey("CFBundleVersion").toString());
    root->addSubview(m_versionLbl.get());
    uik::makeConstraints(m_versionLbl.get(), [root, &logo](uik::ConstraintMaker& make) {
        make.right().equalTo(root).offset(-kVersionRightInset);
        make.centerY().equalTo(logo);
    });

    if (m_backButton) installBackItem();
    loadNoApView();
}

void LoginViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (UINavigationController* navigation = navigationController()) {
        // Empty images: the bar is transparent over the background.
        navigation->navigationBar()->setBackgroundImageForBarMetrics(nullptr, UIBarMetricsDefault);
        navigation->navigationBar()->setShadowImage(nullptr);
    }
    // Back from a session: a typed password not to be remembered does not wait in the field.
    if (m_hasLogin && m_loginView) m_loginView->passwordTextField()->setText(rememberedPassword());
}

std::string LoginViewController::rememberedPassword() const {
    const auto passwords = CommonUtils::getBoxInfo();
    if (!passwords) return {};
    const auto found = passwords->find(m_lastLoginHwid);
    return found == passwords->end() ? std::string() : found->second;
}

void LoginViewController::installBackItem() {
    navigationItem()->setLeftItemsSupplementBackButton(true);
    m_backButton->setFrame(kBackFrame);
    auto item = fnd::make<UIBarButtonItem>();
    item->initWithCustomView(m_backButton.get());
    navigationItem()->setLeftBarButtonItem(item.get());
    // The bar shows the items it was given at the last push: give it the new one.
    UINavigationController* navigation = navigationController();
    if (navigation && navigation->topViewController() == this)
        navigation->navigationBar()->showItems(navigationItem(), nullptr);
}

void LoginViewController::addBackBtn() {
    m_backButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_backButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_backButton->setTitleForState(CommonUtils::cirraneText("back"), UIControlStateNormal);
    m_backButton->setImageForState(CommonUtilsUI::getImgFromBundleWithName("return"),
                                   UIControlStateNormal);
    m_backButton->addTargetActionForControlEvents(this, &LoginViewController::backAction,
                                                  UIControlEventTouchUpInside);
    // The navigation controller may have loaded the view already: the way back must show.
    if (isViewLoaded()) installBackItem();
}

fnd::Ref<UIView> LoginViewController::makeNotice(const std::string& titleKey,
                                                 const std::string& hintKey) {
    auto notice = fnd::make<UIView>();
    auto title = noticeLine(titleKey, kNoticeTitleFont);
    auto hint = noticeLine(hintKey, kNoticeHintFont);
    auto refresh = UIButton::buttonWithType(UIButtonTypeCustom);
    refresh->setBackgroundColor(UIColor::whiteColor());
    refresh->layer()->setCornerRadius(kRefreshCorner);
    refresh->titleLabel()->setFont(UIFont::systemFontOfSize(kRefreshFont));
    refresh->setTitleForState(CommonUtils::cirraneText("refresh"), UIControlStateNormal);
    refresh->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    refresh->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateHighlighted);
    refresh->addTargetActionForControlEvents(this, &LoginViewController::refreshAPInfoAction,
                                             UIControlEventTouchUpInside);
    for (UIView* part : {static_cast<UIView*>(title.get()), static_cast<UIView*>(hint.get()),
                         static_cast<UIView*>(refresh.get())})
        notice->addSubview(part);
    UIView* box = notice.get();
    uik::makeConstraints(title.get(), [box](uik::ConstraintMaker& make) {
        make.left().right().equalTo(box);
        make.bottom().equalTo(box->centerYAnchor()).offset(-kNoticeTitleAboveCentre);
    });
    uik::makeConstraints(hint.get(), [&title](uik::ConstraintMaker& make) {
        make.left().right().equalTo(title);
        make.top().equalTo(title->bottomAnchor()).offset(kNoticeHintGap);
    });
    uik::makeConstraints(refresh.get(), [box](uik::ConstraintMaker& make) {
        make.bottom().equalTo(box);
        make.centerX().equalTo(box);
        make.size().equalTo(kRefreshSize);
    });
    return notice;
}

UIView* LoginViewController::noNetworkView() {
    if (!m_noNetworkView) m_noNetworkView = makeNotice("noNetwork", "noNetworkHint");
    return m_noNetworkView.get();
}

UIView* LoginViewController::noApView() {
    if (!m_noApView) m_noApView = makeNotice("noAp", "noApHint");
    return m_noApView.get();
}

void LoginViewController::showNotice(UIView* notice) {
    m_loginView->setHidden(true);
    m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName("login_bk"));
    if (notice->superview()) {
        notice->setHidden(false);
        return;
    }
    UIView* root = view();
    root->addSubview(notice);
    uik::makeConstraints(notice, [root](uik::ConstraintMaker& make) {
        make.center().equalTo(root);
        make.width().equalTo(root->widthAnchor()).multipliedBy(kNoticeShareOfWidth);
        make.height().equalTo(root->heightAnchor()).multipliedBy(kNoticeShareOfHeight);
    });
}

void LoginViewController::loadNoNetworkView() {
    noApView()->setHidden(true);
    showNotice(noNetworkView());
    m_shown = Shown::NoNetwork;
}

void LoginViewController::loadNoApView() {
    noNetworkView()->setHidden(true);
    showNotice(noApView());
    m_shown = Shown::NoBox;
}

void LoginViewController::loadLoginView() {
    noNetworkView()->setHidden(true);
    noApView()->setHidden(true);
    m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName("login_bk"));
    m_loginView->setHidden(false);
    m_shown = Shown::Login;
}

void LoginViewController::networkChanged(bool wifi) {
    view();  // the views exist before the first event
    if (!wifi) {
        m_apList.clear();
        loadNoNetworkView();
        return;
    }
    if (m_apList.empty()) {
        loadNoApView();
    } else {
        loadLoginView();
    }
}

ApInfo* LoginViewController::listed(const std::string& hwid) const {
    for (const auto& entry : m_apList)
        if (entry->m_strHWID() == hwid) return entry.get();
    return nullptr;
}

void LoginViewController::loadViewWithAPType(ApInfo* ap, int64_t type) {
    if (!ap) return;
    view();
    if (type == NOTIFY_AP_CHANGED) {
        if (ApInfo* entry = listed(ap->m_strHWID())) {
            entry->changeInfoWithAnotherAP(ap);
            DataCenter& session = DataCenter::sharedInstance();
            if (session.getHwid() == ap->m_strHWID()) session.setAPWorkingMode(ap->m_strMode());
        }
    } else if (type == NOTIFY_AP_REMOVED) {
        std::erase_if(m_apList, [ap](const fnd::Ref<ApInfo>& entry) {
            return entry->m_strHWID() == ap->m_strHWID();
        });
        m_loginView->refreshAPList(m_apList);
    } else {
        if (!listed(ap->m_strHWID())) m_apList.push_back(fnd::Ref<ApInfo>(ap));
        m_loginView->refreshAPList(m_apList);
        if (type == NOTIFY_AP_ONLY_KNOWN && !m_hasLogin) {
            // The announcement is unauthenticated: the remembered password goes only to the
            // address it was last used at; anywhere else the teacher decides.
            const bool sameAddress =
                !ap->m_strLastLoginIp().empty() && ap->m_strLastLoginIp() == ap->m_strIp();
            const bool autoLogin = sameAddress && !ap->m_strPassword().empty();
            m_loginView->setPreCorrectAccountPassword(
                ap->m_strAccountName(), autoLogin ? OptText(ap->m_strPassword()) : std::nullopt);
            if (autoLogin) {
                m_loginView->rememberSwitch()->setOn(true);
                loginWithAccountPasswordSelectedAP(ap->m_strAccountName(), ap->m_strPassword(), ap);
            }
        }
        loadLoginView();
    }
    if (m_apList.empty()) loadNoApView();
}

void LoginViewController::loginWithAccountPasswordSelectedAP(const std::string& account,
                                                             const std::string& password,
                                                             ApInfo* ap) {
    if (!ap) return;
    ORV_LOG(2, kScreensLogModule, "selectedAp %s", ap->m_strHostName().c_str());
    ApInfo* entry = listed(ap->m_strHWID());
    if (!entry) return;
    // Credentials go only to the listed box's own address, in demo mode too: a demo box is
    // listed at the demo server's address.
    QZHttpRequest::sharedInstance().resetRequestIP(entry->m_strIp());
    loginWithAccountPasswordHwid(account, password, entry->m_strHWID());
}

void LoginViewController::loginWithAccountPasswordHwid(const std::string& account,
                                                       const std::string& password,
                                                       const std::string& hwid) {
    auto request = std::make_shared<LoginReq>();
    request->delegate = this;
    request->account = account;
    request->password = password;
    request->hwid = hwid;
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
    CommonUtilsUI::showActivityIndicator(view());
}

void LoginViewController::httpRespWithReqObjResponseObj(CloudBaseReq* req,
                                                        const Json::Value& resp) {
    CommonUtilsUI::hideActivityIndicator(view());
    auto* login = dynamic_cast<LoginReq*>(req);
    if (!login) return;
    m_hasLogin = true;
    m_loginView->setLoginBtn(true);
    DataCenter& session = DataCenter::sharedInstance();
    const Json::Value& role = resp["accountType"];
    session.setRole(role.isString() ? OptText(role.asString()) : std::nullopt);
    session.setAccountNamePassword(login->account, login->password);
    const std::string hwid = login->hwid.value_or("");
    m_lastLoginHwid = hwid;
    saveServerIPWithHwid(hwid);
    if (session.isTeacher()) {
        const Json::Value& token = resp["token"];
        QZHttpRequest::sharedInstance().setToken(token.isString() ? OptText(token.asString())
                                                                  : std::nullopt);
        QZHttpRequest::sharedInstance().startHeartBit();
    }
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (LoginViewCtrlProtocol* delegate = m_delegate.get()) {
        const LoginMemory memory =
            m_loginView->remembersPassword() ? LoginMemory::WithPassword : LoginMemory::AccountOnly;
        delegate->loginSuccessWithAccountPasswordHwid(login->account.value_or(""),
                                                      login->password.value_or(""), hwid, memory);
    }
}

void LoginViewController::saveServerIPWithHwid(const std::string& hwid) {
    ApInfo* entry = listed(hwid);
    if (!entry) return;
    DataCenter& session = DataCenter::sharedInstance();
    session.setSambaServerIP(entry->m_strIp());
    session.setAPWorkingMode(entry->m_strMode());
    session.setHwid(entry->m_strHWID());
    ORV_LOG(2, kScreensLogModule, "hwid %s", entry->m_strHWID().c_str());
    if (CommonUtils::getIpAddr() != entry->m_strIp()) CommonUtils::saveIpAddr(entry->m_strIp());
}

void LoginViewController::httpReqErrorErrorCodeErrorMessage(CloudBaseReq* req, int64_t code,
                                                            const std::string& message) {
    CommonUtilsUI::hideActivityIndicator(view());
    // The box's refusal of the credentials typed: said in words, beside the password.
    if (dynamic_cast<LoginReq*>(req) && code == cloud_codes::kWrongAccountOrPassword &&
        m_loginView) {
        CommonUtilsUI::showTipMessageBesideField(CommonUtils::cirraneText("wrongAccountOrPassword"),
                                                 m_loginView->passwordTextField());
        return;
    }
    CommonUtilsUI::showTipMessage(message);
}

void LoginViewController::httpNetworkError(CloudBaseReq*) {
    CommonUtilsUI::hideActivityIndicator(view());
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("plsCheckNetwork"));
}

void LoginViewController::refreshAPInfoAction() {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (LoginViewCtrlProtocol* delegate = m_delegate.get()) delegate->refreshAPInfo();
}

void LoginViewController::backAction() {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (LoginViewCtrlProtocol* delegate = m_delegate.get()) delegate->backFromLogin();
}

bool LoginViewController::accessibilityPerformEscape() {
    if (!m_backButton || !m_backButton->window() || m_backButton->isHidden()) return false;
    backAction();
    return true;
}

void LoginViewController::ipConfigAction() {
    m_alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        CommonUtils::cirraneText("plsInputAddr"), "", UIAlertControllerStyleAlert);
    m_alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                           CommonUtils::cirraneText("cancel"), UIAlertActionStyleCancel,
                           [this](UIAlertAction*) { stopAlertObservers(); })
                           .get());
    m_alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                           CommonUtils::cirraneText("confirm"), UIAlertActionStyleDefault,
                           [this](UIAlertAction*) {
                               const std::string ip = m_alert->textFields().at(0)->text();
                               const std::string port = m_alert->textFields().at(1)->text();
                               stopAlertObservers();
                               QZHttpRequest::sharedInstance().setIpAddrPort(ip, port);
                               reqCloudDeviceInfo();
                           })
                           .get());
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    m_alert->addTextFieldWithConfigurationHandler([this, &center](UITextField* field) {
        field->setPlaceholder(CommonUtils::cirraneText("ip"));
        center.addObserverSelectorNameObject(this, &LoginViewController::alertIPTextFieldChange,
                                             UITextFieldTextDidChangeNotification, field);
    });
    m_alert->addTextFieldWithConfigurationHandler([this, &center](UITextField* field) {
        field->setPlaceholder(CommonUtils::cirraneText("port"));
        center.addObserverSelectorNameObject(this, &LoginViewController::alertPortTextFieldChange,
                                             UITextFieldTextDidChangeNotification, field);
    });
    presentViewControllerAnimatedCompletion(m_alert.get(), true);
}

void LoginViewController::alertIPTextFieldChange(NSNotification*) {
    if (!m_alert || presentedViewController() != m_alert.get()) return;
    const std::string text = m_alert->textFields().at(0)->text();
    m_alert->actions().at(1)->setEnabled(std::regex_match(text, ipPattern()));
}

void LoginViewController::alertPortTextFieldChange(NSNotification*) {
    if (!m_alert || presentedViewController() != m_alert.get()) return;
    const std::string text = m_alert->textFields().at(1)->text();
    m_alert->actions().at(1)->setEnabled(text.empty() || std::regex_match(text, portPattern()));
}

void LoginViewController::stopAlertObservers() {
    if (!m_alert) return;
    for (const auto& field : m_alert->textFields())
        NSNotificationCenter::defaultCenter().removeObserverNameObject(
            this, UITextFieldTextDidChangeNotification, field.get());
}

void LoginViewController::reqCloudDeviceInfo() {
    auto request = std::make_shared<CloudBoxInfoReq>();
    request->delegate = this;
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
}
