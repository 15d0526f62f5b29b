#include "View/Options/TextEditViewController.h"

#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Core/UIScreen.h"

namespace {
fnd::Ref<UIColor> groupedBackground() { return UIColor::colorWithWhiteAlpha(0.94, 1); }
}  // namespace

TextEditViewController* TextEditViewController::init() {
    UIViewController::init();
    m_bSwitchViewShow = false;
    m_bSwitchStateOn = false;
    m_strSwitchLabel.clear();
    setEdgesForExtendedLayout(UIRectEdgeNone);
    return this;
}

TextEditViewController::~TextEditViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void TextEditViewController::loadView() {
    UIViewController::loadView();
    UIView* root = view();
    root->setBackgroundColor(groupedBackground());
    const CGFloat width = root->bounds().size.width - 2 * kMargin;
    m_textField = fnd::make<UITextField>();
    m_textField->initWithFrame({{kMargin, kMargin}, {width, kFieldHeight}});
    m_textField->setBorderStyle(UITextBorderStyleRoundedRect);
    m_textField->setBackgroundColor(UIColor::whiteColor());
    m_textField->setKeyboardType(UIKeyboardTypeNumberPad);
    m_textField->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    root->addSubview(m_textField.get());

    const CGFloat panelY = kMargin * 2 + kFieldHeight;
    m_switchView = fnd::make<UIView>();
    m_switchView->initWithFrame({{kMargin, panelY}, {width, kPanelHeight}});
    m_switchView->setBackgroundColor(UIColor::whiteColor());
    m_switchView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    root->addSubview(m_switchView.get());
    const CGSize knob = UISwitch::kSize;
    m_switchLabel = fnd::make<UILabel>();
    m_switchLabel->initWithFrame({{15, 0}, {width - knob.width - 45, kPanelHeight}});
    m_switchLabel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_switchView->addSubview(m_switchLabel.get());
    m_switchButton = fnd::make<UISwitch>();
    m_switchButton->initWithFrame(
        {{width - knob.width - 15, (kPanelHeight - knob.height) / 2}, knob});
    m_switchButton->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    m_switchButton->addTargetActionForControlEvents(
        this, &TextEditViewController::switchStateChanged, UIControlEventValueChanged);
    m_switchView->addSubview(m_switchButton.get());

    m_messageLabel = fnd::make<UILabel>();
    m_messageLabel->initWithFrame(CGRectZero);
    m_messageLabel->setTextColor(UIColor::colorWithRedGreenBlueAlpha(0.8, 0.1, 0.1, 1));
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_messageLabel->setHidden(true);
    root->addSubview(m_messageLabel.get());
}

void TextEditViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &TextEditViewController::textFieldChanged, UITextFieldTextDidChangeNotification,
        m_textField.get());
    m_textField->setText(m_text);
    m_textField->setDelegate(this);
    if (!m_unit.empty()) {
        m_unitLabel = fnd::make<UILabel>();
        m_unitLabel->initWithFrame(CGRectZero);
        m_unitLabel->setText(m_unit);
        m_unitLabel->setTextColor(UIColor::grayColor());
        m_unitLabel->sizeToFit();
        CGRect unit = m_unitLabel->frame();
        unit.size.width += 10;  // clear of the field's rounded edge
        m_unitLabel->setFrame(unit);
        m_textField->setRightView(m_unitLabel);
        m_textField->setRightViewMode(UITextFieldViewModeAlways);
    }
    m_switchView->setHidden(!m_bSwitchViewShow);
    if (m_bSwitchViewShow) {
        m_switchLabel->setText(m_strSwitchLabel);
        m_switchButton->setOn(m_bSwitchStateOn);
    }
    layoutMessage();
}

void TextEditViewController::setSwitchViewWithLabelWithSwitchState(bool show,
                                                                   const std::string& label,
                                                                   bool on) {
    m_bSwitchViewShow = show;
    m_strSwitchLabel = label;
    m_bSwitchStateOn = on;
}

void TextEditViewController::setMessage(const std::string& message) {
    m_message = message;
    if (isViewLoaded()) layoutMessage();
}

void TextEditViewController::layoutMessage() {
    const CGFloat width = view()->bounds().size.width - 2 * kMargin;
    const CGFloat y = kMargin * 2 + kFieldHeight + (m_bSwitchViewShow ? kPanelHeight + kMargin : 0);
    m_messageLabel->setText(m_message);
    m_messageLabel->setFrame({{kMargin, y}, {width, kFieldHeight}});
    m_messageLabel->setHidden(m_message.empty());
}

bool TextEditViewController::validateNumber(const std::string& text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<bool> TextEditViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    UITextField*, NSRange, const std::string& replacement) {
    return validateNumber(replacement);
}

void TextEditViewController::textFieldChanged(NSNotification*) {
    if (auto* d = m_delegate.get()) d->textFieldChangedText(this, m_textField->text());
}

void TextEditViewController::switchStateChanged(NSObject*) {
    if (auto* d = m_delegate.get()) d->switchStateChangedState(this, m_switchButton->isOn());
}
