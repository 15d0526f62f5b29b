// MainMenuView: the console's column of function buttons. A press asks the delegate twice
// (a first veto, then the decision that starts or stops the function); when both agree the
// button toggles, and while a function is on every other button is disabled so that only its
// own button can switch it off. A function the delegate says holds nothing (a roll call
// between rounds) leaves the others free: pressing one switches it off first. A press on a
// disabled button goes to the delegate, which says why. On phones a toggle narrows the
// column to its icons.
// Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "View/MainView/MenuItem.h"

class MainMenuView;

// Every operation is optional: an answer of none means the delegate does not offer it.
class MainMenuViewDelegate {
public:
    virtual ~MainMenuViewDelegate() = default;
    virtual std::optional<bool> shouldMenuWillSelectedWithType(bool, int64_t) {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldMenuSelectedWithType(bool, int64_t) { return std::nullopt; }
    // Whether the selected function of `type` keeps the other buttons disabled.
    virtual bool menuEntryHoldsOthers(int64_t) { return true; }
    // A disabled button of `type` was pressed.
    virtual void menuEntryRefused(int64_t) {}
    virtual void menuViewResize(CGRect) {}
};

class MainMenuView : public BaseView {
public:
    static constexpr CGFloat kSmallWidth = 65;

    UIView* initWithFrame(CGRect frame) override;

    void setMenuItems(const std::vector<fnd::Ref<MenuItem>>& items);
    const std::vector<fnd::Ref<MenuItem>>& menuItems() const { return m_arrItem; }
    const std::vector<fnd::Ref<BaseButton>>& buttons() const { return m_arrView; }
    void menuPressed(NSObject* sender);
    // Presses the button whose tag is `type`; a type no button has is ignored.
    void menuPressedWithType(int64_t type);
    // Selects and enables the button of `type`, deselects and disables the others; the flag is
    // not consulted. A type no button has is ignored.
    void setMemuSelectedForIndex(bool selected, int64_t type);
    void cancelSelected();
    MenuItem* selectedMenu() const;
    // With an entry selected: disables (held) or enables the other buttons.
    void setOthersHeld(bool held);

    void changeViewButtonClicked(NSObject* sender);
    void changeViewToSmall(bool small);
    bool isSmall() const { return m_bIsSmall; }
    BaseButton* changeViewButton() const { return m_pChangeViewButton.get(); }
    UIScrollView* scrollView() const { return m_scrollView.get(); }

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<MainMenuViewDelegate>(d);
    }
    double normalWidth() const { return m_normalWidth; }
    void setNormalWidth(double width) { m_normalWidth = width; }

private:
    BaseButton* buttonWithType(int64_t type) const;
    BaseButton* selectedButton() const;
    void styleButton(BaseButton* button, bool small) const;

    fnd::Ref<UIScrollView> m_scrollView;
    std::vector<fnd::Ref<MenuItem>> m_arrItem;
    std::vector<fnd::Ref<BaseButton>> m_arrView;
    bool m_bIsSmall = false;
    fnd::Ref<BaseButton> m_pChangeViewButton;
    // Weak: the console owns the menu, so a strong link back would keep both alive forever.
    fnd::WeakProtocol<MainMenuViewDelegate> m_delegate;
    double m_normalWidth = 0;
};
