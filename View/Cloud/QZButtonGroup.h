// QZButtonGroup: buttons with integer ids (not necessarily unique: a look-up by id takes the
// first added) whose taps go to a delegate, and selection by id. A tap changes no selection
// by itself: the delegate hears the tapped button's state before the tap and decides.
// GroupButtonSet: one member, a button and its id. The group keeps its buttons alive; they
// hold it only weakly as their target, so a group that has ended is never called. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/UIKit/Controls/UIButton.h"

class QZButtonGroup;

class QZButtonGroupDelegate {
public:
    // Optional: the default hears nothing.
    virtual void buttonGroupButtonSelected(QZButtonGroup*, UIButton*, bool) {}

protected:
    ~QZButtonGroupDelegate() = default;
};

class GroupButtonSet : public NSObject {
public:
    static fnd::Ref<GroupButtonSet> groupSetWithButtonButtonId(fnd::Ref<UIButton> button,
                                                               int64_t buttonId);
    UIButton* button() const { return m_button.get(); }
    void setButton(fnd::Ref<UIButton> button) { m_button = std::move(button); }
    int64_t buttonId() const { return m_buttonId; }
    void setButtonId(int64_t buttonId) { m_buttonId = buttonId; }

private:
    fnd::Ref<UIButton> m_button;
    int64_t m_buttonId = 0;
};

class QZButtonGroup : public NSObject {
public:
    bool isExclusive() const { return m_exclusive; }
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<QZButtonGroupDelegate>(delegate);
    }

    // A button already in the group keeps its id.
    void addButtonWithId(UIButton* button, int64_t buttonId);
    void removeButton(UIButton* button);
    UIButton* buttonWithId(int64_t buttonId) const;
    void setIdForButton(int64_t buttonId, UIButton* button);
    // 0 for a button outside the group.
    int64_t idWithButton(UIButton* button) const;
    GroupButtonSet* groupButtonSetWithButton(UIButton* button) const;
    GroupButtonSet* groupButtonSetWithId(int64_t buttonId) const;

    const std::vector<fnd::Ref<GroupButtonSet>>& groupButtonSets() const { return m_sets; }
    std::vector<UIButton*> buttons() const;
    std::vector<UIButton*> selectedButtons() const;
    // The first selected member's id, 0 when none is selected.
    int64_t selectedId() const;
    // Unselects every member, then selects the first member with that id (if any).
    void setSelectedId(int64_t buttonId);
    void unselectedAll();
    // In an exclusive group, selecting one unselects the others.
    void groupButtonSelected(UIButton* button, bool selected);
    // The members' touch-up-inside action.
    void buttonClicked(NSObject* sender);

private:
    std::vector<fnd::Ref<GroupButtonSet>> m_sets;
    bool m_exclusive = false;
    fnd::WeakProtocol<QZButtonGroupDelegate> m_delegate;
};
