#include "View/Cloud/LoginView.h"

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr CGFloat kPickerHeight = 180;
constexpr CGFloat kLineHeight = 30;
constexpr CGFloat kLineFontSize = 20;
constexpr CGFloat kNameAboveDescription = 10;
constexpr CGFloat kPlateGap = 20;
constexpr CGFloat kButtonGap = 30;
constexpr CGFloat kButtonHeight = 50;
constexpr CGFloat kButtonShareOfPlate = 0.8;
constexpr CGFloat kButtonCorner = 25;
constexpr CGFloat kButtonFontSize = 30;
constexpr CGFloat kFieldLeftInset = 50;
constexpr CGFloat kFieldRightInset = 10;
constexpr CGFloat kRememberGap = 16;
constexpr CGFloat kRememberFontSize = 20;
constexpr CGFloat kRememberLabelGap = 12;
constexpr CGFloat kPortraitSize = 120;
constexpr CGSize kSwitchSize{51, 31};

fnd::Ref<UILabel> whiteLine() {
    auto label = fnd::make<UILabel>();
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(kLineFontSize));
    label->setTextAlignment(NSTextAlignmentCenter);
    return label;
}

template <class Field>
fnd::Ref<Field> inputField(const std::string& placeholderKey) {
    auto field = fnd::make<Field>();
    field->setClearButtonMode(UITextFieldViewModeWhileEditing);
    field->setTextColor(UIColor::blackColor());
    field->setPlaceholder(CommonUtils::cirraneText(placeholderKey));
    field->setTextAlignment(NSTextAlignmentLeft);
    return field;
}

}  // namespace

UIView* LoginView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_apListView = fnd::make<QZPickerView>();
    m_apListView->initWithFrame(CGRectZero);
    m_apListView->setDelegate(this);
    addSubview(m_apListView.get());
    m_apNameLbl = whiteLine();
    addSubview(m_apNameLbl.get());
    m_apDiscriptionLbl = whiteLine();
    addSubview(m_apDiscriptionLbl.get());

    auto plate = fnd::make<UIImageView>();
    plate->setImage(CommonUtilsUI::getImgFromBundleWithName("input_bk"));
    plate->setUserInteractionEnabled(true);
    addSubview(plate.get());

    m_loginBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_loginBtn->setEnabled(false);
    m_loginBtn->setBackgroundColor(UIColor::whiteColor());
    m_loginBtn->layer()->setCornerRadius(kButtonCorner);
    m_loginBtn->titleLabel()->setFont(UIFont::systemFontOfSize(kButtonFontSize));
    m_loginBtn->setTitleForState(CommonUtils::cirraneText("login"), UIControlStateNormal);
    m_loginBtn->setTitleColorForState(UIColor::blueColor(), UIControlStateNormal);
    m_loginBtn->setTitleColorForState(UIColor::grayColor(), UIControlStateDisabled);
    m_loginBtn->addTargetActionForControlEvents(this, &LoginView::loginAction,
                                                UIControlEventTouchUpInside);
    addSubview(m_loginBtn.get());

    uik::makeConstraints(m_apListView.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(leftAnchor());
        make.right().equalTo(rightAnchor());
        make.height().equalTo(kPickerHeight);
        make.bottom().equalTo(m_apNameLbl->topAnchor());
    });
    uik::makeConstraints(m_apNameLbl.get(), [this](uik::ConstraintMaker& make) {
        make.centerX().equalTo(centerXAnchor());
        make.width().equalTo(widthAnchor()).multipliedBy(0.5);
        make.height().equalTo(kLineHeight);
        make.bottom().equalTo(m_apDiscriptionLbl->topAnchor()).offset(-kNameAboveDescription);
    });
    uik::makeConstraints(m_apDiscriptionLbl.get(), [this](uik::ConstraintMaker& make) {
        make.centerY().equalTo(centerYAnchor());
        make.left().equalTo(leftAnchor());
        make.right().equalTo(rightAnchor());
        make.height().equalTo(kLineHeight);
    });
    const CGSize plateSize = plate->image() ? plate->image()->size() : CGSizeMake(400, 100);
    uik::makeConstraints(plate.get(), [this, plateSize](uik::ConstraintMaker& make) {
        make.top().equalTo(m_apDiscriptionLbl->bottomAnchor()).offset(kPlateGap);
        make.centerX().equalTo(centerXAnchor());
        make.size().equalTo(plateSize);
    });
    uik::makeConstraints(m_loginBtn.get(), [this, &plate, plateSize](uik::ConstraintMaker& make) {
        make.top().equalTo(plate->bottomAnchor()).offset(kButtonGap);
        make.centerX().equalTo(centerXAnchor());
        make.width().equalTo(plateSize.width * kButtonShareOfPlate);
        make.height().equalTo(kButtonHeight);
    });
    buildFields(plate.get());
    buildRememberRow();
    return this;
}

void LoginView::buildFields(UIImageView* plate) {
    m_accountTextField = inputField<UITextField>("account placeholder");
    m_accountTextField->setReturnKeyType(UIReturnKeyNext);
    m_accountTextField->setDelegate(this);
    plate->addSubview(m_accountTextField.get());
    m_passwordTextField = inputField<NOCopyPasteTextField>("password placeholder");
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordTextField->setDelegate(this);
    plate->addSubview(m_passwordTextField.get());
    uik::makeConstraints(m_accountTextField.get(), [plate](uik::ConstraintMaker& make) {
        make.top().equalTo(plate);
        make.left().equalTo(plate).offset(kFieldLeftInset);
        make.right().equalTo(plate).offset(-kFieldRightInset);
        make.bottom().equalTo(plate->centerYAnchor());
    });
    uik::makeConstraints(m_passwordTextField.get(), [this, plate](uik::ConstraintMaker& make) {
        make.top().equalTo(m_accountTextField->bottomAnchor());
        make.left().right().equalTo(m_accountTextField);
        make.bottom().equalTo(plate);
    });
}

void LoginView::buildRememberRow() {
    m_rememberSwitch = fnd::make<UISwitch>();
    m_rememberSwitch->initWithFrame(CGRectZero);  // a click toggles it from here on
    m_rememberSwitch->setOn(false);
    addSubview(m_rememberSwitch.get());
    auto label = fnd::make<UILabel>();
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(kRememberFontSize));
    label->setText(CommonUtils::cirraneText("rememberPassword"));
    addSubview(label.get());
    uik::makeConstraints(m_rememberSwitch.get(), [this](uik::ConstraintMaker& make) {
        make.top().equalTo(m_loginBtn->bottomAnchor()).offset(kRememberGap);
        make.left().equalTo(m_loginBtn);
        make.size().equalTo(kSwitchSize);
    });
    uik::makeConstraints(label.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(m_rememberSwitch->rightAnchor()).offset(kRememberLabelGap);
        make.centerY().equalTo(m_rememberSwitch);
        make.right().lessThanOrEqualTo(m_loginBtn);
    });
}

void LoginView::refreshAPList(const ApList& list) {
    m_apList = list;
    std::vector<fnd::Ref<UIView>> cells;
    for (size_t i = 0; i < m_apList.size(); ++i) {
        auto cell = fnd::make<PickerCell>();
        cell->initWithFrame(CGRectZero);
        cell->portraitView()->setImage(CommonUtilsUI::getImgFromBundleWithName("cloudDevice_logo"));
        uik::makeConstraints(cell->portraitView(), [](uik::ConstraintMaker& make) {
            make.size().equalTo(CGSizeMake(kPortraitSize, kPortraitSize)).priority(750);
        });
        cell->nameLbl()->setText("");
        cells.push_back(cell);
        if (i == 0) {
            m_apNameLbl->setText(m_apList[0]->m_strHostName());
            m_apDiscriptionLbl->setText(m_apList[0]->m_strDescription());
        }
    }
    m_apListView->setContentArrSize(std::move(cells), m_apListView->frame().size);
}

void LoginView::setPreCorrectAccountPassword(const OptText& account, const OptText& password) {
    m_loginBtn->setEnabled(true);
    if (account) m_accountTextField->setText(*account);
    if (password) m_passwordTextField->setText(*password);
}

void LoginView::didSelectedIndex(int64_t index) {
    m_selectedIndex = index;
    if (index < 0 || index >= static_cast<int64_t>(m_apList.size())) return;
    m_apDiscriptionLbl->setText(m_apList[index]->m_strDescription());
    m_apNameLbl->setText(m_apList[index]->m_strHostName());
}

void LoginView::textFieldDidEndEditing(UITextField* field) {
    m_loginBtn->setEnabled(!field->text().empty());
}

std::optional<bool> LoginView::textFieldShouldReturn(UITextField* field) {
    if (field == m_accountTextField.get()) {
        m_passwordTextField->becomeFirstResponder();
        return false;
    }
    return true;
}

void LoginView::loginAction() {
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int64_t>(m_apList.size())) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    LoginViewProtocol* delegate = m_delegate.get();
    if (!delegate) return;
    const fnd::Ref<ApInfo> picked = m_apList[m_selectedIndex];
    delegate->loginWithAccountPasswordSelectedAP(m_accountTextField->text(),
                                                 m_passwordTextField->text(), picked.get());
}
