#include "Platform/UIKit/Controls/UIControl.h"

namespace {
// Drags and lifts count as inside within this margin around the bounds.
constexpr CGFloat kTouchSlop = 70;
}  // namespace

void UIControl::setEnabled(bool e) {
    m_enabled = e;
    stateChanged();
}
void UIControl::setSelected(bool s) {
    m_selected = s;
    stateChanged();
}
void UIControl::setHighlighted(bool h) {
    m_highlighted = h;
    stateChanged();
}
unsigned UIControl::state() const {
    unsigned s = UIControlStateNormal;
    if (m_highlighted) s |= UIControlStateHighlighted;
    if (!m_enabled) s |= UIControlStateDisabled;
    if (m_selected) s |= UIControlStateSelected;
    return s;
}
void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) {
    m_hAlign = a;
    setNeedsLayout();
}
void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment a) {
    m_vAlign = a;
    setNeedsLayout();
}

void UIControl::addAction(NSObject* target, ActionKey key,
                          std::function<void(NSObject*, NSObject*)> call, unsigned events) {
    for (Action& a : m_actions) {
        if (a.hasTarget && a.target.lock().get() == target && a.key == key) {
            a.events |= events;  // the same pair twice is one action, as on the platform
            return;
        }
    }
    m_actions.push_back(
        {fnd::Weak<NSObject>(target), true, std::move(key), std::move(call), events});
}

void UIControl::removeAction(NSObject* target, const ActionKey& key, unsigned events) {
    for (Action& a : m_actions) {
        if (a.hasTarget && a.target.lock().get() == target && a.key == key) a.events &= ~events;
    }
    std::erase_if(m_actions, [](const Action& a) { return a.events == 0; });
}

void UIControl::addActionForControlEvents(std::function<void(UIControl*)> block, unsigned events) {
    m_actions.push_back({{},
                         false,
                         {},
                         [block = std::move(block)](NSObject*, NSObject* sender) {
                             block(static_cast<UIControl*>(sender));
                         },
                         events});
}

void UIControl::sendActionsForControlEvents(unsigned events) {
    fnd::Ref<UIControl> self(this);  // an action may remove us from the screen
    const auto actions = m_actions;
    for (const Action& a : actions) {
        if (!(a.events & events)) continue;
        if (!a.hasTarget) {
            a.call(nullptr, this);
        } else if (fnd::Ref<NSObject> t = a.target.lock()) {
            a.call(t.get(), this);
        }
    }
}

bool UIControl::inside(const UITouch* touch) const {
    return CGRectContainsPoint(CGRectInset(bounds(), -kTouchSlop, -kTouchSlop),
                               touch->locationInView(this));
}

void UIControl::touchesBeganWithEvent(const UITouchList& touches, UIEvent*) {
    if (!m_enabled || touches.empty()) return;
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    sendActionsForControlEvents(touches.front()->tapCount() > 1
                                    ? UIControlEventTouchDown | UIControlEventTouchDownRepeat
                                    : UIControlEventTouchDown);
}

void UIControl::touchesMovedWithEvent(const UITouchList& touches, UIEvent*) {
    if (!m_tracking || touches.empty()) return;
    const bool was = m_touchInside;
    m_touchInside = inside(touches.front().get());
    setHighlighted(m_touchInside);
    unsigned events =
        m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (was != m_touchInside)
        events |= m_touchInside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void UIControl::touchesEndedWithEvent(const UITouchList& touches, UIEvent*) {
    if (!m_tracking || touches.empty()) return;
    m_tracking = false;
    m_touchInside = inside(touches.front().get());
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? UIControlEventTouchUpInside
                                              : UIControlEventTouchUpOutside);
}

void UIControl::touchesCancelledWithEvent(const UITouchList&, UIEvent*) {
    if (!m_tracking) return;
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}
