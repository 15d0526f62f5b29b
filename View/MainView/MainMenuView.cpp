#include "View/MainView/MainMenuView.h"

#include <functional>

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"
#include "Platform/UIKit/Services/AVAudioPlayer.h"  // the buttons' click sound

namespace {

bool isTablet() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

CGFloat rowHeight() { return isTablet() ? 70 : 50; }

constexpr unsigned kLogLevel = 3, kLogModule = 10;

// A menu button that reports a press while it is disabled, so that a refusal can be explained.
class MenuEntryButton final : public BaseButton {
public:
    std::function<void(MenuEntryButton*)> onRefusedPress;

    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override {
        m_refusedTouch = !isEnabled();
        BaseButton::touchesBeganWithEvent(touches, event);
    }
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override {
        const bool refused = m_refusedTouch && !isEnabled();
        m_refusedTouch = false;
        BaseButton::touchesEndedWithEvent(touches, event);
        if (refused && onRefusedPress) onRefusedPress(this);
    }
    void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) override {
        m_refusedTouch = false;
        BaseButton::touchesCancelledWithEvent(touches, event);
    }

private:
    bool m_refusedTouch = false;
};

}  // namespace

UIView* MainMenuView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    m_normalWidth = frame.size.width;
    setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(241 / 255.0, 240 / 255.0, 246 / 255.0, 1));

    auto line = fnd::make<BaseView>();
    line->initWithFrame({});
    line->setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(190 / 255.0, 190 / 255.0, 190 / 255.0, 1));
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(line.get());
    NSLayoutConstraint::activateConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews("H:[line(1)]|", 0, {},
                                                                           {{"line", line.get()}}));
    NSLayoutConstraint::activateConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews("V:|[line]|", 0, {},
                                                                           {{"line", line.get()}}));

    m_scrollView = fnd::make<UIScrollView>();
    m_scrollView->initWithFrame({{0, 0}, {frame.size.width - 1, frame.size.height}});
    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin |
                                      UIViewAutoresizingFlexibleWidth |
                                      UIViewAutoresizingFlexibleHeight);
    m_scrollView->setAutoresizesSubviews(true);
    addSubview(m_scrollView.get());
    setAutoresizesSubviews(true);

    if (!isTablet()) {
        m_pChangeViewButton = BaseButton::button();
        m_pChangeViewButton->setFrame({{frame.size.width - 43, frame.size.height - 70}, {42, 42}});
        m_pChangeViewButton->setImageForState(
            UIImage::imageNamed("button_hide_menu_text_normal.png"), UIControlStateNormal);
        m_pChangeViewButton->setBackgroundImageForState(
            UIImage::imageNamed("button_style2_pressed.9.png"), UIControlStateHighlighted);
        m_pChangeViewButton->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin |
                                                 UIViewAutoresizingFlexibleTopMargin);
        m_pChangeViewButton->addTargetActionForControlEvents(
            this, &MainMenuView::changeViewButtonClicked, UIControlEventTouchUpInside);
        addSubview(m_pChangeViewButton.get());
    }
    return this;
}

namespace {
constexpr CGFloat kTitleFontSize = 14;
}  // namespace

void MainMenuView::styleButton(BaseButton* button, bool small) const {
    const bool tablet = isTablet();
    const CGFloat imageInset = small ? 1 : (tablet ? 20 : 5);
    const CGFloat titleInset = small ? 40 : (tablet ? 40 : 10);
    // Shifts, not shrinks: the icon and the title keep their whole width.
    button->setImageEdgeInsets({0, imageInset, 0, -imageInset});
    button->setTitleEdgeInsets({0, titleInset, 0, -titleInset});
    // At the system size the longest title ("Screen broadcast") runs past the menu's edge.
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    button->titleLabel()->setHidden(small);
}

void MainMenuView::setMenuItems(const std::vector<fnd::Ref<MenuItem>>& items) {
    m_arrItem = items;
    for (const auto& button : m_arrView) button->removeFromSuperview();
    m_arrView.clear();

    const CGFloat height = rowHeight();
    const CGFloat width = m_scrollView->bounds().size.width;
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = *items[i];
        auto button = fnd::make<MenuEntryButton>();
        button->initWithFrame(CGRectZero);
        button->setOpaque(false);
        button->onRefusedPress = [weak = fnd::Weak<MainMenuView>(this)](MenuEntryButton* b) {
            auto self = weak.lock();
            if (!self) return;
            if (auto* d = self->m_delegate.get()) d->menuEntryRefused(b->tag());
        };
        button->setFrame({{0, height * static_cast<CGFloat>(i)}, {width, height}});
        button->setTag(item.nMenuType);
        button->titleLabel()->setNumberOfLines(2);
        button->titleLabel()->setLineBreakMode(NSLineBreakByWordWrapping);
        button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
        styleButton(button.get(), m_bIsSmall);
        button->setTitleForState(item.title, UIControlStateNormal);
        button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
        // Dark on the pale selection background; white on it could hardly be read.
        const auto onSelection =
            UIColor::colorWithRedGreenBlueAlpha(16 / 255.0, 58 / 255.0, 110 / 255.0, 1);
        button->setTitleColorForState(onSelection, UIControlStateHighlighted);
        button->setTitleColorForState(onSelection, UIControlStateSelected);
        button->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
        const std::pair<unsigned, std::pair<fnd::Ref<UIImage>, fnd::Ref<UIImage>>> looks[] = {
            {UIControlStateNormal, {item.normalImage, item.normalBackground}},
            {UIControlStateHighlighted, {item.pressedImage, item.pressedBackground}},
            {UIControlStateSelected, {item.selectedImage, item.selectedBackground}},
            {UIControlStateDisabled, {item.disabledImage, item.disabledBackground}},
        };
        for (const auto& [state, look] : looks) {
            if (look.first) button->setImageForState(look.first, state);
            if (look.second) button->setBackgroundImageForState(look.second, state);
        }
        button->addTargetActionForControlEvents(this, &MainMenuView::menuPressed,
                                                UIControlEventTouchUpInside);
        m_scrollView->addSubview(button.get());
        m_arrView.push_back(button);
    }
    m_scrollView->setContentSize({width, height * static_cast<CGFloat>(items.size())});
}

void MainMenuView::menuPressed(NSObject* sender) {
    auto* pressed = dynamic_cast<BaseButton*>(sender);
    if (!pressed) return;
    fnd::Ref<BaseButton> keep(pressed);  // the delegate may replace the items meanwhile
    const int64_t type = pressed->tag();
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(kLogLevel, kLogModule, __FILE__, __func__,
                                                       __LINE__, "Menu Pressed:%d",
                                                       static_cast<int>(type));
    const bool wasSelected = pressed->isSelected();
    const bool requested = !wasSelected;
    auto* d = m_delegate.get();
    if (!d) return;
    // Another entry is selected but holds nothing: it is switched off before this one starts.
    BaseButton* current = selectedButton();
    if (current && current != pressed && !d->menuEntryHoldsOthers(current->tag())) {
        const auto leave = d->shouldMenuSelectedWithType(false, current->tag());
        if (leave && !*leave) return;
        cancelSelected();
    }
    const auto first = d->shouldMenuWillSelectedWithType(requested, type);
    if (first && !*first) return;
    const auto decision = d->shouldMenuSelectedWithType(requested, type);
    if (decision && !*decision) return;
    if (!first && !decision) return;

    pressed->setSelected(requested);
    for (const auto& button : m_arrView) button->setEnabled(wasSelected);
    pressed->setEnabled(true);
    if (requested && !d->menuEntryHoldsOthers(type)) setOthersHeld(false);
}

BaseButton* MainMenuView::selectedButton() const {
    for (const auto& button : m_arrView)
        if (button->isSelected()) return button.get();
    return nullptr;
}

void MainMenuView::setOthersHeld(bool held) {
    const BaseButton* selected = selectedButton();
    if (!selected) return;
    for (const auto& button : m_arrView)
        if (button.get() != selected) button->setEnabled(!held);
}

BaseButton* MainMenuView::buttonWithType(int64_t type) const {
    for (const auto& button : m_arrView)
        if (button->tag() == type) return button.get();
    return nullptr;
}

void MainMenuView::menuPressedWithType(int64_t type) {
    // By tag, not by position: with entries switched off the types outrun the button count.
    if (auto* button = buttonWithType(type)) menuPressed(button);
}

void MainMenuView::setMemuSelectedForIndex(bool, int64_t type) {
    if (!buttonWithType(type)) return;
    for (const auto& button : m_arrView) {
        const bool chosen = button->tag() == type;
        button->setSelected(chosen);
        button->setEnabled(chosen);
    }
}

void MainMenuView::cancelSelected() {
    for (const auto& button : m_arrView) {
        button->setEnabled(true);
        button->setSelected(false);
    }
}

MenuItem* MainMenuView::selectedMenu() const {
    for (size_t i = 0; i < m_arrView.size() && i < m_arrItem.size(); ++i)
        if (m_arrView[i]->isSelected()) return m_arrItem[i].get();
    return nullptr;
}

void MainMenuView::changeViewButtonClicked(NSObject*) {
    m_bIsSmall = !m_bIsSmall;
    if (m_pChangeViewButton) {
        m_pChangeViewButton->setImageForState(
            UIImage::imageNamed(m_bIsSmall ? "button_show_menu_text_normal.png"
                                           : "button_hide_menu_text_normal.png"),
            UIControlStateNormal);
    }
    changeViewToSmall(m_bIsSmall);
}

void MainMenuView::changeViewToSmall(bool small) {
    const CGFloat width = small ? kSmallWidth : m_normalWidth;
    CGRect f = frame();
    f.size.width = width;
    setFrame(f);
    for (const auto& button : m_arrView) {
        CGRect b = button->frame();
        b.size.width = small ? kSmallWidth : m_scrollView->bounds().size.width;
        button->setFrame(b);
        styleButton(button.get(), small);
    }
    m_scrollView->setContentSize(
        {m_scrollView->bounds().size.width, m_scrollView->contentSize().height});
    if (auto* d = m_delegate.get()) d->menuViewResize(frame());
}
