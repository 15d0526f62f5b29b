#include "Platform/UIKit/Controllers/UIAlertController.h"

#include "Platform/UIKit/Controllers/UIPopoverPresentationController.h"
#include "Platform/UIKit/Core/UIScreen.h"

fnd::Ref<UIAlertAction> UIAlertAction::actionWithTitleStyleHandler(const std::string& title,
                                                                   UIAlertActionStyle style,
                                                                   Handler handler) {
    auto a = fnd::make<UIAlertAction>();
    a->m_title = title;
    a->m_style = style;
    a->m_handler = std::move(handler);
    return a;
}

void UIAlertAction::setEnabled(bool e) {
    m_enabled = e;
    if (auto b = m_button.lock()) b->setEnabled(e);
}

fnd::Ref<UIAlertController> UIAlertController::alertControllerWithTitleMessagePreferredStyle(
    const std::string& title, const std::string& message, UIAlertControllerStyle style) {
    auto c = fnd::make<UIAlertController>();
    c->init();
    c->setTitle(title);
    c->m_message = message;
    c->m_style = style;
    c->setModalPresentationStyle(style == UIAlertControllerStyleAlert ? UIModalPresentationCustom
                                                                      : UIModalPresentationPopover);
    return c;
}

void UIAlertController::addAction(UIAlertAction* action) {
    if (action) m_actions.emplace_back(action);
}

void UIAlertController::addTextFieldWithConfigurationHandler(
    std::function<void(UITextField*)> configure) {
    auto f = fnd::make<UITextField>();
    f->initWithFrame(CGRectZero);
    if (configure) configure(f.get());
    m_fields.push_back(f);
}

UIButton* UIAlertController::buttonForAction(const std::string& title) const {
    for (const auto& a : m_actions) {
        if (a->title() == title) return a->m_button.lock().get();
    }
    return nullptr;
}

void UIAlertController::loadView() {
    if (m_style == UIAlertControllerStyleActionSheet) {
        loadSheet();
        return;
    }
    auto panel = fnd::make<uik::detail::AlertPanelView>();
    panel->initWithFrame(UIScreen::mainScreen()->bounds());
    std::vector<uik::detail::AlertButtonSpec> specs;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        const auto& a = m_actions[i];
        specs.push_back({a->title(), static_cast<NSInteger>(i),
                         a->style() == UIAlertActionStyleCancel,
                         a->style() == UIAlertActionStyleDestructive});
    }
    panel->build(title(), m_message, m_fields, specs,
                 [weak = fnd::Weak<UIAlertController>(this)](NSInteger i) {
                     if (auto me = weak.lock()) me->tapped(i);
                 });
    for (size_t i = 0; i < m_actions.size(); ++i) {
        UIButton* b = panel->buttonForIndex(static_cast<NSInteger>(i));
        m_actions[i]->m_button = b;
        if (b) b->setEnabled(m_actions[i]->isEnabled());
    }
    setView(panel.get());
}

void UIAlertController::loadSheet() {
    // The popover shows every action but Cancel, one 44-pt row each, under the title.
    auto v = fnd::make<UIView>();
    v->initWithFrame(CGRectZero);
    CGFloat y = 0;
    auto addLabel = [&](const std::string& text, fnd::Ref<UIFont> font) {
        if (text.empty()) return;
        auto l = fnd::make<UILabel>();
        l->initWithFrame({{8, y + 8}, {kSheetWidth - 16, 20}});
        l->setText(text);
        l->setFont(std::move(font));
        l->setTextAlignment(NSTextAlignmentCenter);
        l->setTextColor(UIColor::grayColor());
        v->addSubview(l.get());
        y += 28;
    };
    addLabel(title(), UIFont::boldSystemFontOfSize(13));
    addLabel(m_message, UIFont::systemFontOfSize(13));
    if (y > 0) y += 8;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        const auto& a = m_actions[i];
        if (a->style() == UIAlertActionStyleCancel) continue;
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        b->setFrame({{0, y}, {kSheetWidth, kRowHeight}});
        b->setTitleForState(a->title(), UIControlStateNormal);
        if (a->style() == UIAlertActionStyleDestructive)
            b->setTitleColorForState(UIColor::redColor(), UIControlStateNormal);
        b->setEnabled(a->isEnabled());
        const auto index = static_cast<NSInteger>(i);
        b->addActionForControlEvents(
            [weak = fnd::Weak<UIAlertController>(this), index](UIControl*) {
                if (auto me = weak.lock()) me->tapped(index);
            },
            UIControlEventTouchUpInside);
        a->m_button = b.get();
        v->addSubview(b.get());
        y += kRowHeight;
    }
    setPreferredContentSize({kSheetWidth, y});
    setView(v.get());
}

void UIAlertController::viewDidAppear(bool) {
    if (!m_fields.empty()) m_fields.front()->becomeFirstResponder();
}

void UIAlertController::tapped(NSInteger index) {
    if (index < 0 || index >= static_cast<NSInteger>(m_actions.size())) return;
    fnd::Ref<UIAlertAction> action = m_actions[static_cast<size_t>(index)];
    if (!action->isEnabled()) return;
    for (auto& f : m_fields) {
        if (f->isFirstResponder()) f->resignFirstResponder();
    }
    auto run = [action] {
        if (action->m_handler) action->m_handler(action.get());
    };
    if (UIViewController* presenter = presentingViewController()) {
        presenter->dismissViewControllerAnimatedCompletion(false, run);
    } else {
        run();
    }
}

void UIAlertController::didDismissByTouchOutside() {
    for (const auto& a : m_actions) {
        if (a->style() == UIAlertActionStyleCancel && a->m_handler) {
            a->m_handler(a.get());
            return;
        }
    }
}
