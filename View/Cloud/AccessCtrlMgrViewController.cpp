#include "View/Cloud/AccessCtrlMgrViewController.h"

#include <algorithm>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Controllers/UIBarButtonItem.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr CGRect kHubBackFrame{{0, 0}, {100, 30}};
constexpr CGFloat kNameExtraWidth = 20;
constexpr CGFloat kNameTitleRightInset = -5;

}  // namespace

AccessCtrlMgrViewController::~AccessCtrlMgrViewController() {
    stopTimer();
    QZHttpRequest::sharedInstance().removeDelegateForReqBody(this);
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void AccessCtrlMgrViewController::viewDidLoad() {
    m_bConnected = false;
    UIView* root = view();
    m_bkImgView = fnd::make<UIImageView>();
    m_bkImgView->initWithImage(CommonUtilsUI::getImgFromBundleWithName("login_bk"));
    root->addSubview(m_bkImgView.get());
    uik::makeConstraints(m_bkImgView.get(),
                         [root](uik::ConstraintMaker& make) { make.edges().equalTo(root); });
    m_renewal = std::make_unique<HubTokenRenewal>([this](const OptText& token) { renewed(token); },
                                                  [this] { renewalFailed(); });

    NSNotificationCenter& centre = NSNotificationCenter::defaultCenter();
    if (DataCenter::sharedInstance().isTeacher()) {
        layoutTeacherCards();
        reqCloudDiskInfo();
        if (DataCenter::sharedInstance().isAPRoutingMode()) {
            getStrategyMode();
            requestDeviceList();
        }
        centre.addObserverSelectorNameObject(this, &AccessCtrlMgrViewController::tokenInvalidNoti,
                                             kTokenInvalidNoti);
    } else {
        reqCloudDiskInfo();
        getStudentDiskInfo();
        gotoStudentSambaView();
        centre.addObserverSelectorNameObject(
            this, &AccessCtrlMgrViewController::navigationBarHidden, kNavigationBarHiddenNoti);
    }
    layoutNavigationBar();
    centre.addObserverSelectorNameObject(this, &AccessCtrlMgrViewController::cloudDiskStatusChanged,
                                         kCloudDiskStatusChangedNoti);
}

void AccessCtrlMgrViewController::layoutTeacherCards() {
    UIView* root = view();
    m_accessCtrlView = fnd::make<AccessControlView>();
    m_accessCtrlView->init();
    m_accessCtrlView->setDelegate(this);
    m_cloudBoxIndexView = fnd::make<CloudBoxIndexView>();
    m_cloudBoxIndexView->init();
    m_cloudBoxIndexView->setDelegate(this);
    root->addSubview(m_accessCtrlView.get());
    root->addSubview(m_cloudBoxIndexView.get());
    // A share of the window's height, but never lower than on the tablet's screen, where their
    // pictures and texts fit, while the window leaves room for the top bar above and below.
    const auto card = [root](uik::ConstraintMaker& make) {
        make.centerY().equalTo(root);
        make.width().equalTo(root->widthAnchor()).multipliedBy(kCardWidthShare);
        make.height()
            .equalTo(root->heightAnchor())
            .multipliedBy(kCardHeightShare)
            .priority(UILayoutPriorityDefaultHigh);
        make.height()
            .greaterThanOrEqualTo(kCardLeastHeight)
            .priority(UILayoutPriorityDefaultHigh + 1);
        make.height().lessThanOrEqualTo(root->heightAnchor()).offset(-2 * kCardClearance);
    };
    uik::makeConstraints(m_accessCtrlView.get(), [&](uik::ConstraintMaker& make) {
        card(make);
        make.right().equalTo(root->centerXAnchor()).offset(-kCardGap);
    });
    uik::makeConstraints(m_cloudBoxIndexView.get(), [&](uik::ConstraintMaker& make) {
        card(make);
        make.left().equalTo(root->centerXAnchor()).offset(kCardGap);
    });
}

void AccessCtrlMgrViewController::layoutNavigationBar() {
    m_nameBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_nameBtn->setClipsToBounds(true);
    m_nameBtn->titleLabel()->setLineBreakMode(NSLineBreakByTruncatingTail);
    m_nameBtn->setTitleEdgeInsets(UIEdgeInsetsMake(0, 0, 0, kNameTitleRightInset));
    m_nameBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentRight);
    m_nameBtn->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
    const std::string name = DataCenter::sharedInstance().getAccountName().value_or("");
    m_nameBtn->setTitleForState(name, UIControlStateNormal);
    const CGFloat width =
        std::min(CommonUtilsUI::sizeForStrWithFont(name, m_nameBtn->titleLabel()->font()).width,
                 kNameWidthCap);
    m_nameBtn->setFrame(CGRectMake(0, 0, width + kNameExtraWidth, kBarButtonHeight));
    m_nameBtn->addTargetActionForControlEvents(this, &AccessCtrlMgrViewController::quitClass,
                                               UIControlEventTouchUpInside);

    m_userBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_userBtn->setFrame(CGRectMake(0, 0, kBarButtonHeight, kBarButtonHeight));
    m_userBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("user"),
                                UIControlStateNormal);
    m_userBtn->addTargetActionForControlEvents(this, &AccessCtrlMgrViewController::quitClass,
                                               UIControlEventTouchUpInside);

    auto userItem = fnd::make<UIBarButtonItem>();
    userItem->initWithCustomView(m_userBtn.get());
    auto nameItem = fnd::make<UIBarButtonItem>();
    nameItem->initWithCustomView(m_nameBtn.get());
    UINavigationItem* item = navigationItem();
    item->setRightBarButtonItems({userItem, nameItem});
    if (m_backButton) {
        item->setLeftItemsSupplementBackButton(true);
        m_backButton->setFrame(kHubBackFrame);
        auto back = fnd::make<UIBarButtonItem>();
        back->initWithCustomView(m_backButton.get());
        item->setLeftBarButtonItem(back.get());
    }
    item->setHidesBackButton(true);
}

void AccessCtrlMgrViewController::showBackButton() {
    m_backButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_backButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_backButton->setTitleForState(CommonUtils::cirraneText("back"), UIControlStateNormal);
    m_backButton->setImageForState(CommonUtilsUI::getImgFromBundleWithName("return"),
                                   UIControlStateNormal);
    m_backButton->addTargetActionForControlEvents(this, &AccessCtrlMgrViewController::popSelf,
                                                  UIControlEventTouchUpInside);
}

void AccessCtrlMgrViewController::SetBackBtnShow(bool show) {
    if (m_backButton) m_backButton->setHidden(!show);
}

void AccessCtrlMgrViewController::popSelf(NSObject*) {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (AccessCtrlMgrVCProtocol* delegate = m_delegate.get()) delegate->backFromMainCtrl();
}

void AccessCtrlMgrViewController::logoutWhenAPChangedForStudent() {
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        "", CommonUtils::cirraneText("apChanged"), UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                         CommonUtils::cirraneText("confirm"), UIAlertActionStyleDefault,
                         [weak = fnd::Weak<AccessCtrlMgrViewController>(this)](UIAlertAction*) {
                             auto hub = weak.lock();
                             if (!hub) return;
                             // Another box: this session's token and heart beat mean nothing there.
                             hub->logout();
                         })
                         .get());
    presentViewControllerAnimatedCompletion(alert.get(), true);
}

void AccessCtrlMgrViewController::quitClass(NSObject*) {
    auto sheet = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        "", "", UIAlertControllerStyleActionSheet);
    const fnd::Weak<AccessCtrlMgrViewController> weak(this);
    sheet->addAction(UIAlertAction::actionWithTitleStyleHandler(
                         CommonUtils::cirraneText("changePassword"), UIAlertActionStyleDefault,
                         [weak](UIAlertAction*) {
                             if (auto hub = weak.lock()) hub->loadChangePasswordView();
                         })
                         .get());
    sheet->addAction(UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText("logout"),
                                                                UIAlertActionStyleDefault,
                                                                [weak](UIAlertAction*) {
                                                                    if (auto hub = weak.lock())
                                                                        hub->showLogoutAlert();
                                                                })
                         .get());
    CommonUtilsUI::presentSheetFromView(this, m_userBtn.get(), sheet.get());
}

void AccessCtrlMgrViewController::showLogoutAlert() {
    if (!DataCenter::sharedInstance().isTeacher()) {
        logout();
        return;
    }
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        CommonUtils::cirraneText("logoutHint"), "", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText("cancel"),
                                                                UIAlertActionStyleCancel, nullptr)
                         .get());
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                         CommonUtils::cirraneText("confirm"), UIAlertActionStyleDefault,
                         [weak = fnd::Weak<AccessCtrlMgrViewController>(this)](UIAlertAction*) {
                             if (auto hub = weak.lock()) hub->logout();
                         })
                         .get());
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* top = window ? uik::topViewController(window) : this;
    top->presentViewControllerAnimatedCompletion(alert.get(), true);
}

void AccessCtrlMgrViewController::logout() {
    // Through the client: the heart beat, the token and the password go with the request, so
    // the next login on this device starts clean.
    logoutThroughClient();
    DataCenter::sharedInstance().clearData();
    leaveHub();
}

void AccessCtrlMgrViewController::leaveHub() {
    stopTimer();
    removeAllSubViews();
    if (UINavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        navigation->popViewControllerAnimated(true);
    }
}

void AccessCtrlMgrViewController::loadChangePasswordView() {
    removePopView();
    const fnd::Weak<AccessCtrlMgrViewController> weak(this);
    m_popView = fnd::make<QZInputView>();
    m_popView->initWithCountNoCopyIndexsAscKeyboardIndexSecureIndexsHandle(
        2, {"0", "1"}, {"0", "1"}, {"0", "1"}, [weak](const std::vector<std::string>& texts) {
            auto hub = weak.lock();
            if (!hub || texts.size() != 2) return;
            for (size_t i = 0; i < texts.size(); ++i) {
                std::string message;
                if (!CommonUtils::isPasswordValidErrorMsg(texts[i], &message)) {
                    UIView* field = hub->m_popView && i < hub->m_popView->tfArr().size()
                                        ? hub->m_popView->tfArr()[i].get()
                                        : nullptr;
                    CommonUtilsUI::showTipMessageBesideField(message, field);
                    return;
                }
            }
            hub->changePassworkNewPass(texts[0], texts[1]);
        });
    m_popView->setDelegate(this);
    m_popView->setTitle(CommonUtils::cirraneText("changePassword"));
    m_popView->setHintArrPlaceholder(
        {CommonUtils::cirraneText("oldPassword"), CommonUtils::cirraneText("newPassword")},
        {CommonUtils::cirraneText("oldPasswordPlaceholder"),
         CommonUtils::cirraneText("newPasswordPlaceholder")});
    m_popView->setFirstResponder();
    UIView* root = view();
    root->addSubview(m_popView.get());
    uik::makeConstraints(m_popView.get(),
                         [root](uik::ConstraintMaker& make) { make.edges().equalTo(root); });
}

void AccessCtrlMgrViewController::removePopView() {
    if (m_popView && m_popView->superview()) m_popView->removeFromSuperview();
    m_popView = nullptr;
}

std::optional<bool> AccessCtrlMgrViewController::isTextValidTextFieldReplacementString(
    int64_t, UITextField* field, const std::string& text) {
    std::string message;
    if (CommonUtils::isPasswordValidErrorMsg(field->text() + text, &message)) return true;
    CommonUtilsUI::showTipMessageBesideField(message, field);
    return false;
}

std::optional<bool> AccessCtrlMgrViewController::isTextValidTextField(int64_t, UITextField* field) {
    std::string message;
    if (CommonUtils::isPasswordValidErrorMsg(field->text(), &message)) return true;
    CommonUtilsUI::showTipMessageBesideField(message, field);
    return false;
}

void AccessCtrlMgrViewController::navigationBarHidden(NSNotification* note) {
    UINavigationController* navigation = navigationController();
    if (!note || !navigation) return;
    const auto found = note->userInfo().find(kNavigationBarHiddenKey);
    if (found == note->userInfo().end() || !found->second.isNumber()) return;
    const bool hidden = found->second.toBool();
    if (navigation->isNavigationBarHidden() != hidden) navigation->setNavigationBarHidden(hidden);
}
