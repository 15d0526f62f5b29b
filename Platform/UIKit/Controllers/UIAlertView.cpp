#include "Platform/UIKit/Controllers/UIAlertView.h"

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Controllers/WindowLayers_p.h"

UIAlertView* UIAlertView::setUp(const std::string& title, const std::string& message,
                                const std::string& cancel, const std::vector<std::string>& others) {
    initWithFrame(CGRectZero);
    m_titleText = title;
    m_messageText = message;
    if (!cancel.empty()) {
        m_cancelIndex = 0;
        m_titles.push_back(cancel);
    }
    for (const auto& o : others) m_titles.push_back(o);
    return this;
}

void UIAlertView::setAlertViewStyle(UIAlertViewStyle s) {
    m_style = s;
    m_fields.clear();
    auto field = [this](bool secure, const std::string& placeholder) {
        auto f = fnd::make<UITextField>();
        f->initWithFrame(CGRectZero);
        f->setSecureTextEntry(secure);
        f->setPlaceholder(placeholder);
        f->addActionForControlEvents([this](UIControl*) { updateFirstOther(); },
                                     UIControlEventEditingChanged);
        m_fields.push_back(f);
    };
    switch (s) {
        case UIAlertViewStyleDefault:
            break;
        case UIAlertViewStyleSecureTextInput:
            field(true, "");
            break;
        case UIAlertViewStylePlainTextInput:
            field(false, "");
            break;
        case UIAlertViewStyleLoginAndPasswordInput:
            field(false, "Login");
            field(true, "Password");
            break;
    }
}

UITextField* UIAlertView::textFieldAtIndex(NSInteger index) const {
    if (index < 0 || index >= static_cast<NSInteger>(m_fields.size())) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "alert has no text field %lld",
                  static_cast<long long>(index));
        return nullptr;
    }
    return m_fields[static_cast<size_t>(index)].get();
}

NSInteger UIAlertView::addButtonWithTitle(const std::string& title) {
    m_titles.push_back(title);
    return numberOfButtons() - 1;
}

std::string UIAlertView::buttonTitleAtIndex(NSInteger index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return m_titles[static_cast<size_t>(index)];
}

NSInteger UIAlertView::firstOtherButtonIndex() const {
    const NSInteger first = m_cancelIndex == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

std::vector<UIAlertView*> UIAlertView::visibleAlerts(UIWindow* window) {
    std::vector<UIAlertView*> out;
    if (!window) return out;
    for (const auto& v : uik::detail::WindowLayers::alertLayer(window)->subviews()) {
        if (auto* a = dynamic_cast<UIAlertView*>(v.get())) out.push_back(a);
    }
    return out;
}

void UIAlertView::show() {
    FND_ASSERT_MAIN();
    UIWindow* window = UIWindow::keyWindow();
    if (!window || m_visible) return;
    std::vector<uik::detail::AlertButtonSpec> specs;
    for (NSInteger i = 0; i < numberOfButtons(); ++i)
        specs.push_back({m_titles[static_cast<size_t>(i)], i, i == m_cancelIndex, false});
    build(m_titleText, m_messageText, m_fields, specs,
          [weak = fnd::Weak<UIAlertView>(this)](NSInteger i) {
              if (auto me = weak.lock()) me->tapped(i);
          });
    for (UIAlertView* below : visibleAlerts(window)) below->setHidden(true);
    UIView* layer = uik::detail::WindowLayers::alertLayer(window);
    setFrame(layer->bounds());
    layer->addSubview(this);
    m_visible = true;
    updateFirstOther();
    layoutIfNeeded();
    if (!m_fields.empty()) m_fields.front()->becomeFirstResponder();
}

void UIAlertView::updateFirstOther() {
    const NSInteger first = firstOtherButtonIndex();
    if (first < 0 || !m_delegate) return;
    if (auto enable = m_delegate->alertViewShouldEnableFirstOtherButton(this)) {
        if (UIButton* b = buttonForIndex(first)) b->setEnabled(*enable);
    }
}

void UIAlertView::tapped(NSInteger index) {
    fnd::Ref<UIAlertView> keep(this);
    if (m_delegate) m_delegate->alertViewClickedButtonAtIndex(this, index);
    dismiss(index);
}

void UIAlertView::dismissWithClickedButtonIndexAnimated(NSInteger index, bool) {
    fnd::Ref<UIAlertView> keep(this);
    dismiss(index);
}

void UIAlertView::dismiss(NSInteger index) {
    if (!m_visible) return;
    if (m_delegate) m_delegate->alertViewWillDismissWithButtonIndex(this, index);
    UIWindow* w = window();
    for (auto& f : m_fields) {
        if (f->isFirstResponder()) f->resignFirstResponder();
    }
    removeFromSuperview();
    m_visible = false;
    if (w) {
        auto rest = visibleAlerts(w);
        if (!rest.empty()) rest.back()->setHidden(false);
    }
    if (m_delegate) m_delegate->alertViewDidDismissWithButtonIndex(this, index);
}
