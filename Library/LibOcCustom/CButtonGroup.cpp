#include "Library/LibOcCustom/CButtonGroup.h"

#include <algorithm>

namespace {

using Buttons = std::vector<fnd::Ref<UIButton>>;

Buttons::const_iterator findIn(const Buttons& list, const UIButton* b) {
    return std::find_if(list.begin(), list.end(), [b](const auto& r) { return r.get() == b; });
}

}  // namespace

CButtonGroup::~CButtonGroup() { clear(); }

void CButtonGroup::addButton(UIButton* button) { insertButtonAtIndex(button, m_arrButton.size()); }

bool CButtonGroup::insertButtonAtIndex(UIButton* button, size_t index) {
    if (!button || findIn(m_arrButton, button) != m_arrButton.end()) return true;
    index = std::min(index, m_arrButton.size());
    m_arrButton.insert(m_arrButton.begin() + static_cast<ptrdiff_t>(index),
                       fnd::Ref<UIButton>(button));
    button->addTargetActionForControlEvents(this, &CButtonGroup::buttonClicked,
                                            UIControlEventTouchUpInside);
    return true;
}

void CButtonGroup::removeButtonAtIndex(size_t index) {
    if (index >= m_arrButton.size()) return;
    fnd::Ref<UIButton> b = m_arrButton[index];
    b->removeTargetActionForControlEvents(this, &CButtonGroup::buttonClicked,
                                          UIControlEventTouchUpInside);
    m_arrButton.erase(m_arrButton.begin() + static_cast<ptrdiff_t>(index));
    if (auto it = findIn(m_arrSelecteds, b.get()); it != m_arrSelecteds.end())
        m_arrSelecteds.erase(it);
}

void CButtonGroup::clear() {
    for (auto& b : m_arrButton)
        b->removeTargetActionForControlEvents(this, &CButtonGroup::buttonClicked,
                                              UIControlEventTouchUpInside);
    m_arrButton.clear();
    m_arrSelecteds.clear();
}

UIButton* CButtonGroup::buttonAtIndex(size_t index) const {
    return index < m_arrButton.size() ? m_arrButton[index].get() : nullptr;
}

void CButtonGroup::setButtonSelectedForIndex(bool selected, size_t index) {
    UIButton* b = buttonAtIndex(index);
    if (!b || b->isSelected() == selected) return;
    if (selected)
        buttonClicked(b);
    else
        unselect(b);
}

void CButtonGroup::unselect(UIButton* b) {
    b->setSelected(false);
    if (auto it = findIn(m_arrSelecteds, b); it != m_arrSelecteds.end()) m_arrSelecteds.erase(it);
}

void CButtonGroup::selectLastButton(UIButton* button) {
    if (!button) button = m_arrButton.empty() ? nullptr : m_arrButton.back().get();
    if (button && !button->isSelected()) buttonClicked(button);
}

void CButtonGroup::buttonClicked(NSObject* sender) {
    fnd::Ref<UIButton> b(dynamic_cast<UIButton*>(sender));
    if (!b) return;
    if (b->isSelected() && m_bMultiple) {
        unselect(b.get());
        return;
    }
    const bool again = b->isSelected();  // the radio's chosen button, enabled by its owner
    b->setSelected(true);
    if (!m_bMultiple && !again) {
        b->setEnabled(false);  // a second touch of the chosen button does nothing
        for (auto& other : m_arrSelecteds) {
            other->setSelected(false);
            other->setEnabled(true);
        }
        m_arrSelecteds.clear();
    }
    if (!again) m_arrSelecteds.push_back(b);
    auto it = findIn(m_arrButton, b.get());
    if (it == m_arrButton.end()) return;
    if (auto* d = m_delegate.get())
        d->buttonGroupButtonSelectedAtIndex(this, static_cast<uint64_t>(it - m_arrButton.begin()));
}
