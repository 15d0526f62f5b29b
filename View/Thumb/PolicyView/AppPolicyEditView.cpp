#include "View/Thumb/PolicyView/AppPolicyEditView.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"

UIView* AppPolicyEditView::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_ok")});
    setTitle(oc::localizedText("frm_policy_app_add_to_white_list"));
    return this;
}

fnd::Ref<BaseView> AppPolicyEditView::createContentView() {
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    content->setBackgroundColor(UIColor::whiteColor());
    auto caption = fnd::make<BaseLabel>();
    caption->initWithFrame(CGRectZero);
    caption->setTextColor(UIColor::blackColor());
    caption->setText(oc::localizedText("frm_policy_app_advance_add_rule"));
    m_appNameTextField->initWithFrame(CGRectZero);
    m_appNameTextField->setBorderStyle(UITextBorderStyleRoundedRect);
    m_appNameTextField->setDelegate(this);
    for (UIView* v :
         {static_cast<UIView*>(caption.get()), static_cast<UIView*>(m_appNameTextField.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(v);
    }
    const auto views = UIK_VIEWS(caption, m_appNameTextField);
    for (const char* format : {"H:|-10-[caption]-10-|", "H:|-10-[m_appNameTextField]-10-|",
                               "V:|-10-[caption(==20)]-10-[m_appNameTextField]-10-|"})
        content->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    return content;
}

bool AppPolicyEditView::becomeFirstResponder() {
    return m_appNameTextField->becomeFirstResponder();
}

void AppPolicyEditView::animate(void (AppPolicyEditView::*step)()) {
    fnd::Weak<AppPolicyEditView> weak(this);
    UIView::animateWithDurationAnimations(kRiseSeconds, [weak, step] {
        if (auto self = weak.lock()) (self.get()->*step)();
    });
}

void AppPolicyEditView::textFieldDidBeginEditing(UITextField*) {
    animate(&AppPolicyEditView::beginInput);
}

void AppPolicyEditView::textFieldDidEndEditing(UITextField*) {
    animate(&AppPolicyEditView::endInput);
}

std::optional<bool> AppPolicyEditView::textFieldShouldReturn(UITextField* field) {
    if (field) field->resignFirstResponder();
    return true;
}

void AppPolicyEditView::beginInput() {
    CGRect f = frame();
    f.origin.y -= kRise;
    setFrame(f);
}

void AppPolicyEditView::endInput() {
    CGRect f = frame();
    f.origin.y += kRise;
    setFrame(f);
}
