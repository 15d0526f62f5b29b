// UIControl: state flags, target-action and touch tracking for buttons and other controls.
// Targets are held weakly; actions are member-function pointers (comparable, so they can be
// removed) or blocks. Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"

#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1,
    UIControlStateDisabled = 2,
    UIControlStateSelected = 4,
};

enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1u << 0,
    UIControlEventTouchDownRepeat = 1u << 1,
    UIControlEventTouchDragInside = 1u << 2,
    UIControlEventTouchDragOutside = 1u << 3,
    UIControlEventTouchDragEnter = 1u << 4,
    UIControlEventTouchDragExit = 1u << 5,
    UIControlEventTouchUpInside = 1u << 6,
    UIControlEventTouchUpOutside = 1u << 7,
    UIControlEventTouchCancel = 1u << 8,
    UIControlEventValueChanged = 1u << 12,
    UIControlEventEditingDidBegin = 1u << 16,
    UIControlEventEditingChanged = 1u << 17,
    UIControlEventEditingDidEnd = 1u << 18,
    UIControlEventEditingDidEndOnExit = 1u << 19,
    UIControlEventAllTouchEvents = 0xFFFu,
    UIControlEventAllEvents = 0xFFFFFFFFu,
};

enum UIControlContentHorizontalAlignment : int {
    UIControlContentHorizontalAlignmentCenter = 0,
    UIControlContentHorizontalAlignmentLeft = 1,
    UIControlContentHorizontalAlignmentRight = 2,
    UIControlContentHorizontalAlignmentFill = 3,
};
enum UIControlContentVerticalAlignment : int {
    UIControlContentVerticalAlignmentCenter = 0,
    UIControlContentVerticalAlignmentTop = 1,
    UIControlContentVerticalAlignmentBottom = 2,
    UIControlContentVerticalAlignmentFill = 3,
};

class UIControl : public UIView {
public:
    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool e);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool h);
    unsigned state() const;
    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment a);
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    template <class T>
    void addTargetActionForControlEvents(T* target, void (T::*action)(NSObject*), unsigned events) {
        addAction(
            target, key(action),
            [action](NSObject* t, NSObject* sender) { (static_cast<T*>(t)->*action)(sender); },
            events);
    }
    template <class T>
    void addTargetActionForControlEvents(T* target, void (T::*action)(), unsigned events) {
        addAction(
            target, key(action),
            [action](NSObject* t, NSObject*) { (static_cast<T*>(t)->*action)(); }, events);
    }
    template <class T, class A>
    void removeTargetActionForControlEvents(T* target, A action, unsigned events) {
        removeAction(target, key(action), events);
    }
    // Block form for code without a target.
    void addActionForControlEvents(std::function<void(UIControl*)> block, unsigned events);
    void sendActionsForControlEvents(unsigned events);
    size_t actionCount() const { return m_actions.size(); }

    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) override;

protected:
    virtual void stateChanged() { setNeedsDisplay(); }

private:
    struct ActionKey {
        std::type_index type = typeid(void);
        std::vector<unsigned char> bytes;
        bool operator==(const ActionKey&) const = default;
    };
    template <class M>
    static ActionKey key(M m) {
        ActionKey k{typeid(M), std::vector<unsigned char>(sizeof m)};
        std::memcpy(k.bytes.data(), &m, sizeof m);
        return k;
    }
    struct Action {
        fnd::Weak<NSObject> target;
        bool hasTarget;
        ActionKey key;
        std::function<void(NSObject*, NSObject*)> call;
        unsigned events;
    };
    void addAction(NSObject* target, ActionKey key, std::function<void(NSObject*, NSObject*)> call,
                   unsigned events);
    void removeAction(NSObject* target, const ActionKey& key, unsigned events);
    bool inside(const UITouch* touch) const;

    std::vector<Action> m_actions;
    bool m_enabled = true, m_selected = false, m_highlighted = false;
    bool m_tracking = false, m_touchInside = false;
    UIControlContentHorizontalAlignment m_hAlign = UIControlContentHorizontalAlignmentCenter;
    UIControlContentVerticalAlignment m_vAlign = UIControlContentVerticalAlignmentCenter;
};
