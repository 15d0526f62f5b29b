#include "View/Cloud/AccessCtrlMgrViewController.h"

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controllers/UIBarButtonItem.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr CGFloat kSummaryFontSize = 28;
constexpr CGFloat kSideInset = 40;
constexpr CGRect kHubBackFrame{{0, 0}, {100, 30}};

}  // namespace

void AccessCtrlMgrViewController::viewDidLoad() {
    UIView* root = view();
    root->setBackgroundColor(CommonUtilsUI::colorWithRGB(0x2689E4));
    const DataCenter& session = DataCenter::sharedInstance();
    const std::string role =
        CommonUtils::cirraneText(session.isTeacher() ? "roleTeacher" : "roleStudent");
    m_summary = fnd::make<UILabel>();
    m_summary->setTextColor(UIColor::whiteColor());
    m_summary->setFont(UIFont::boldSystemFontOfSize(kSummaryFontSize));
    m_summary->setTextAlignment(NSTextAlignmentCenter);
    m_summary->setNumberOfLines(0);
    m_summary->setText(role + ": " + session.getAccountName().value_or("") + "\n" +
                       CommonUtils::cirraneText("hubSoon"));
    root->addSubview(m_summary.get());
    uik::makeConstraints(m_summary.get(), [root](uik::ConstraintMaker& make) {
        make.centerY().equalTo(root);
        make.left().equalTo(root).offset(kSideInset);
        make.right().equalTo(root).offset(-kSideInset);
    });
}

void AccessCtrlMgrViewController::showBackButton() {
    m_backButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_backButton->setFrame(kHubBackFrame);
    m_backButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_backButton->setTitleForState(CommonUtils::cirraneText("back"), UIControlStateNormal);
    m_backButton->setImageForState(CommonUtilsUI::getImgFromBundleWithName("return"),
                                   UIControlStateNormal);
    m_backButton->addTargetActionForControlEvents(this, &AccessCtrlMgrViewController::backAction,
                                                  UIControlEventTouchUpInside);
    auto item = fnd::make<UIBarButtonItem>();
    item->initWithCustomView(m_backButton.get());
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItem(item.get());
}

void AccessCtrlMgrViewController::SetBackBtnShow(bool show) {
    if (m_backButton) m_backButton->setHidden(!show);
}

void AccessCtrlMgrViewController::logoutWhenAPChangedForStudent() {
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("apChanged"));
    if (UINavigationController* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void AccessCtrlMgrViewController::backAction() {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (AccessCtrlMgrVCProtocol* delegate = m_delegate.get()) delegate->backFromMainCtrl();
}
