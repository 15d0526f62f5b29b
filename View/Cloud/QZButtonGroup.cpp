#include "View/Cloud/QZButtonGroup.h"

#include <algorithm>
#include <utility>

fnd::Ref<GroupButtonSet> GroupButtonSet::groupSetWithButtonButtonId(fnd::Ref<UIButton> button,
                                                                    int64_t buttonId) {
    auto set = fnd::make<GroupButtonSet>();
    set->setButton(std::move(button));
    set->setButtonId(buttonId);
    return set;
}

void QZButtonGroup::addButtonWithId(UIButton* button, int64_t buttonId) {
    if (!button || groupButtonSetWithButton(button)) return;
    m_sets.push_back(
        GroupButtonSet::groupSetWithButtonButtonId(fnd::Ref<UIButton>(button), buttonId));
    button->addTargetActionForControlEvents(this, &QZButtonGroup::buttonClicked,
                                            UIControlEventTouchUpInside);
}

void QZButtonGroup::removeButton(UIButton* button) {
    auto it = std::find_if(m_sets.begin(), m_sets.end(),
                           [button](const auto& set) { return set->button() == button; });
    if (it == m_sets.end()) return;
    button->removeTargetActionForControlEvents(this, &QZButtonGroup::buttonClicked,
                                               UIControlEventTouchUpInside);
    m_sets.erase(it);
}

GroupButtonSet* QZButtonGroup::groupButtonSetWithButton(UIButton* button) const {
    for (const auto& set : m_sets)
        if (set->button() == button) return set.get();
    return nullptr;
}

GroupButtonSet* QZButtonGroup::groupButtonSetWithId(int64_t buttonId) const {
    for (const auto& set : m_sets)
        if (set->buttonId() == buttonId) return set.get();
    return nullptr;
}

UIButton* QZButtonGroup::buttonWithId(int64_t buttonId) const {
    GroupButtonSet* set = groupButtonSetWithId(buttonId);
    return set ? set->button() : nullptr;
}

void QZButtonGroup::setIdForButton(int64_t buttonId, UIButton* button) {
    if (GroupButtonSet* set = groupButtonSetWithButton(button)) set->setButtonId(buttonId);
}

int64_t QZButtonGroup::idWithButton(UIButton* button) const {
    GroupButtonSet* set = groupButtonSetWithButton(button);
    return set ? set->buttonId() : 0;
}

std::vector<UIButton*> QZButtonGroup::buttons() const {
    std::vector<UIButton*> out;
    for (const auto& set : m_sets) out.push_back(set->button());
    return out;
}

std::vector<UIButton*> QZButtonGroup::selectedButtons() const {
    std::vector<UIButton*> out;
    for (const auto& set : m_sets)
        if (set->button()->isSelected()) out.push_back(set->button());
    return out;
}

int64_t QZButtonGroup::selectedId() const {
    for (const auto& set : m_sets)
        if (set->button()->isSelected()) return set->buttonId();
    return 0;
}

void QZButtonGroup::setSelectedId(int64_t buttonId) {
    for (UIButton* button : selectedButtons()) button->setSelected(false);
    if (UIButton* button = buttonWithId(buttonId)) button->setSelected(true);
}

void QZButtonGroup::unselectedAll() {
    for (const auto& set : m_sets) set->button()->setSelected(false);
}

void QZButtonGroup::groupButtonSelected(UIButton* button, bool selected) {
    if (!selected || !m_exclusive) return;
    for (UIButton* other : selectedButtons())
        if (other != button) other->setSelected(false);
}

void QZButtonGroup::buttonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!button) return;
    const bool selected = button->isSelected();
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (QZButtonGroupDelegate* delegate = m_delegate.get())
        delegate->buttonGroupButtonSelected(this, button, selected);
}
