// UIAlertView: a modal alert with buttons and up to two text fields. Shown alerts live in the
// key window's alert layer, which holds them until dismissed; they stack, the newest on top,
// and the one below comes back when it goes. A user tap calls clicked, will-dismiss, then
// did-dismiss; a dismissal from code calls only the last two. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/AlertPanelView_p.h"

#include <optional>

class UIAlertView;

enum UIAlertViewStyle : int {
    UIAlertViewStyleDefault = 0,
    UIAlertViewStyleSecureTextInput = 1,
    UIAlertViewStylePlainTextInput = 2,
    UIAlertViewStyleLoginAndPasswordInput = 3,
};

class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(UIAlertView*, NSInteger) {}
    virtual void alertViewWillDismissWithButtonIndex(UIAlertView*, NSInteger) {}
    virtual void alertViewDidDismissWithButtonIndex(UIAlertView*, NSInteger) {}
    virtual std::optional<bool> alertViewShouldEnableFirstOtherButton(UIAlertView*) {
        return std::nullopt;
    }
};

class UIAlertView : public uik::detail::AlertPanelView {
public:
    template <class T>
    UIAlertView* initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        const std::string& title, const std::string& message, T* delegate,
        const std::string& cancel, const std::vector<std::string>& others) {
        if (delegate) m_delegate = fnd::WeakProtocol<UIAlertViewDelegate>(delegate);
        return setUp(title, message, cancel, others);
    }
    UIAlertView* initWithTitleMessageCancelButtonTitleOtherButtonTitles(
        const std::string& title, const std::string& message, const std::string& cancel,
        const std::vector<std::string>& others) {
        return setUp(title, message, cancel, others);
    }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIAlertViewDelegate>(d);
    }

    const std::string& title() const { return m_titleText; }
    const std::string& message() const { return m_messageText; }
    UIAlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(UIAlertViewStyle s);
    UITextField* textFieldAtIndex(NSInteger index) const;

    NSInteger addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(NSInteger index) const;
    NSInteger numberOfButtons() const { return static_cast<NSInteger>(m_titles.size()); }
    NSInteger cancelButtonIndex() const { return m_cancelIndex; }
    NSInteger firstOtherButtonIndex() const;

    bool isVisible() const { return m_visible; }
    void show();
    void dismissWithClickedButtonIndexAnimated(NSInteger index, bool animated);

    // The alerts shown in a window, oldest first.
    static std::vector<UIAlertView*> visibleAlerts(UIWindow* window);

private:
    UIAlertView* setUp(const std::string& title, const std::string& message,
                       const std::string& cancel, const std::vector<std::string>& others);
    void tapped(NSInteger index);
    void dismiss(NSInteger index);
    void updateFirstOther();

    std::string m_titleText, m_messageText;
    std::vector<std::string> m_titles;
    NSInteger m_cancelIndex = -1;
    UIAlertViewStyle m_style = UIAlertViewStyleDefault;
    std::vector<fnd::Ref<UITextField>> m_fields;
    fnd::WeakProtocol<UIAlertViewDelegate> m_delegate;
    bool m_visible = false;
};
