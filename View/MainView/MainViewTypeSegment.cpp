#include "View/MainView/MainViewTypeSegment.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

namespace {

CGFloat itemWidth() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad ? 50 : 40;
}

}  // namespace

UIView* MainViewTypeSegment::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    m_itemGroup = fnd::make<CButtonGroup>();
    m_itemGroup->setDelegate(this);
    return this;
}

fnd::Ref<BaseButton> MainViewTypeSegment::makeButton(const MainViewTypeSegmentItem& item) const {
    auto button = BaseButton::button();
    button->setTag(item.nViewType);
    button->setAdjustsImageWhenHighlighted(false);
    button->setImageForState(item.normalImage, UIControlStateNormal);
    // The group disables the selected button, so the selected look is that combination's.
    const unsigned chosen = UIControlStateSelected | UIControlStateDisabled;
    button->setImageForState(item.selectedImage, chosen);
    button->setBackgroundImageForState(item.selectedBackground, chosen);
    auto badge = fnd::make<BaseImageView>();
    badge->initWithFrame({{0, 0}, {24, 24}});
    badge->setBackgroundColor(UIColor::clearColor());
    badge->setTag(kBadgeTag);
    button->addSubview(badge.get());
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

void MainViewTypeSegment::setItems(const std::vector<fnd::Ref<MainViewTypeSegmentItem>>& items) {
    for (const auto& button : m_itemGroup->buttons()) button->removeFromSuperview();
    m_itemGroup->clear();
    for (const auto& item : items) {
        auto button = makeButton(*item);
        addSubview(button.get());
        m_itemGroup->addButton(button.get());
    }
    layoutItems();
}

void MainViewTypeSegment::addItem(MainViewTypeSegmentItem* item) {
    insertItemAtIndex(item, m_itemGroup->buttons().size());
}

void MainViewTypeSegment::insertItemAtIndex(MainViewTypeSegmentItem* item, size_t index) {
    if (!item) return;
    auto button = makeButton(*item);
    addSubview(button.get());
    m_itemGroup->insertButtonAtIndex(button.get(), index);
    layoutItems();
}

void MainViewTypeSegment::deleteItemWithType(int64_t type) {
    const auto buttons = m_itemGroup->buttons();
    const auto it = std::find_if(buttons.begin(), buttons.end(),
                                 [type](const auto& b) { return b->tag() == type; });
    if (it == buttons.end()) return;
    (*it)->removeFromSuperview();
    m_itemGroup->removeButtonAtIndex(static_cast<size_t>(it - buttons.begin()));
    if (m_itemGroup->selectedButtons().empty()) {
        const bool was = std::exchange(m_choosingInCode, true);
        // Only a button still in the bar may come back; otherwise the group's last one does.
        auto last = m_lastButton.lock();
        const auto left = m_itemGroup->buttons();
        const bool present = last && std::any_of(left.begin(), left.end(), [&](const auto& b) {
                                 return b.get() == last.get();
                             });
        m_itemGroup->selectLastButton(present ? last.get() : nullptr);
        m_choosingInCode = was;
    }
    layoutItems();
}

void MainViewTypeSegment::setSelectedWithType(bool selected, int64_t type) {
    const auto buttons = m_itemGroup->buttons();
    size_t target = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isSelected()) m_lastButton = fnd::Weak<UIButton>(buttons[i].get());
        if (buttons[i]->tag() == type) target = i;
    }
    const bool was = std::exchange(m_choosingInCode, true);
    m_itemGroup->setButtonSelectedForIndex(selected, target);
    m_choosingInCode = was;
}

void MainViewTypeSegment::setChosenTappable(bool tappable) {
    for (const auto& button : m_itemGroup->selectedButtons()) button->setEnabled(tappable);
}

void MainViewTypeSegment::showItemHintWithTypeWithHintNum(bool, int64_t type, uint64_t number) {
    for (const auto& button : m_itemGroup->buttons()) {
        if (button->tag() != type) continue;
        auto* badge = dynamic_cast<UIImageView*>(button->viewWithTag(kBadgeTag));
        if (!badge) return;
        static const char* const kDigits[] = {
            "new_message_1.png", "new_message_2.png", "new_message_3.png",
            "new_message_4.png", "new_message_5.png", "new_message_6.png",
            "new_message_7.png", "new_message_8.png", "new_message_9.png"};
        if (number == 0)
            badge->setImage(nullptr);
        else if (number < 10)
            badge->setImage(UIImage::imageNamed(kDigits[number - 1]));
        else
            badge->setImage(UIImage::imageNamed("new_message_m.png"));
        return;
    }
}

int64_t MainViewTypeSegment::selectedType() const {
    const auto selected = m_itemGroup->selectedButtons();
    return selected.empty() ? -1 : selected.front()->tag();
}

void MainViewTypeSegment::buttonGroupButtonSelectedAtIndex(CButtonGroup*, uint64_t index) {
    auto* button = m_itemGroup->buttonAtIndex(index);
    if (!button) return;
    auto* d = m_delegate.get();
    if (!d || (!m_choosingInCode && d->mainViewTypeSegmentItemTapped(this, button->tag()))) return;
    d->mainViewTypeSegmentItemSelectedWithType(this, button->tag());
}

void MainViewTypeSegment::layoutItems() {
    NSLayoutConstraint::deactivateConstraints(m_constraints);
    m_constraints.clear();
    const std::map<std::string, double> metrics{{"w", itemWidth()}};
    UIView* previous = nullptr;
    for (const auto& button : m_itemGroup->buttons()) {
        std::map<std::string, UIView*> views{{"b", button.get()}};
        std::string row = "H:|[b(w)]";
        if (previous) {
            views["p"] = previous;
            row = "H:[p]-1-[b(w)]";
        }
        for (const std::string& format : {row, std::string("V:|[b]|")}) {
            auto made = NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
                format, 0, metrics, views);
            m_constraints.insert(m_constraints.end(), made.begin(), made.end());
        }
        previous = button.get();
    }
    NSLayoutConstraint::activateConstraints(m_constraints);
    setNeedsLayout();
}
