// UIAlertController and UIAlertAction. An alert is presented like any controller and shows in
// the window's alert layer; an action sheet on the tablet is a popover at its source, without
// its Cancel action, which a touch outside runs instead. A tap on an action dismisses the
// controller, then runs the action's handler. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/AlertPanelView_p.h"
#include "Platform/UIKit/Controllers/UIViewController.h"

class UIAlertAction;

enum UIAlertControllerStyle : int {
    UIAlertControllerStyleActionSheet = 0,
    UIAlertControllerStyleAlert = 1,
};

enum UIAlertActionStyle : int {
    UIAlertActionStyleDefault = 0,
    UIAlertActionStyleCancel = 1,
    UIAlertActionStyleDestructive = 2,
};

class UIAlertAction : public NSObject {
public:
    using Handler = std::function<void(UIAlertAction*)>;
    static fnd::Ref<UIAlertAction> actionWithTitleStyleHandler(const std::string& title,
                                                               UIAlertActionStyle style,
                                                               Handler handler);
    const std::string& title() const { return m_title; }
    UIAlertActionStyle style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    // Live: a shown button follows.
    void setEnabled(bool e);

private:
    friend class UIAlertController;
    std::string m_title;
    UIAlertActionStyle m_style = UIAlertActionStyleDefault;
    Handler m_handler;
    bool m_enabled = true;
    fnd::Weak<UIButton> m_button;
};

class UIAlertController : public UIViewController {
public:
    static constexpr CGFloat kSheetWidth = 270;
    static constexpr CGFloat kRowHeight = 44;

    static fnd::Ref<UIAlertController> alertControllerWithTitleMessagePreferredStyle(
        const std::string& title, const std::string& message, UIAlertControllerStyle style);
    void addAction(UIAlertAction* action);
    const std::vector<fnd::Ref<UIAlertAction>>& actions() const { return m_actions; }
    void addTextFieldWithConfigurationHandler(std::function<void(UITextField*)> configure);
    const std::vector<fnd::Ref<UITextField>>& textFields() const { return m_fields; }
    const std::string& message() const { return m_message; }
    UIAlertControllerStyle preferredStyle() const { return m_style; }
    // The button that shows an action, while shown.
    UIButton* buttonForAction(const std::string& title) const;

    void loadView() override;
    void viewDidAppear(bool animated) override;

protected:
    bool presentsInAlertLayer() const override { return m_style == UIAlertControllerStyleAlert; }
    void didDismissByTouchOutside() override;

private:
    void tapped(NSInteger index);
    void loadSheet();
    std::string m_message;
    UIAlertControllerStyle m_style = UIAlertControllerStyleAlert;
    std::vector<fnd::Ref<UIAlertAction>> m_actions;
    std::vector<fnd::Ref<UITextField>> m_fields;
};
