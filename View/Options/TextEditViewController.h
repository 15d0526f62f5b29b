// TextEditViewController: the numeric editor the pages open for a number: a field that takes
// digits only, with the number's unit at its right end, and reports its whole text after every
// change, and an optional switch panel
// (a label and a switch) whose changes are reported too. The editor keeps no copy of what it
// reports; the page decides. A page may show a message under the field (a value it refuses).
// Made by a page's segue each time; main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Controls/UISwitch.h"
#include "Platform/UIKit/Text/UITextField.h"

class NSNotification;
class TextEditViewController;

class TextEditViewControllerDelegate {
public:
    virtual ~TextEditViewControllerDelegate() = default;
    // Defaults do nothing: "not implemented".
    virtual void textFieldChangedText(TextEditViewController*, const std::string&) {}
    virtual void switchStateChangedState(TextEditViewController*, bool) {}
};

class TextEditViewController : public UIViewController, public UITextFieldDelegate {
public:
    static constexpr CGFloat kMargin = 20, kFieldHeight = 40, kPanelHeight = 44;

    TextEditViewController* init() override;
    ~TextEditViewController() override;
    void loadView() override;
    void viewDidLoad() override;

    const std::string& text() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    // Shows the switch panel with that label and state.
    void setSwitchViewWithLabelWithSwitchState(bool show, const std::string& label, bool on);
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<TextEditViewControllerDelegate>(d);
    }
    // The unit written after the number, at the field's right end ("" shows none).
    void setUnit(const std::string& unit) { m_unit = unit; }
    // A line under the field ("" hides it).
    void setMessage(const std::string& message);
    const std::string& message() const { return m_message; }

    // True when every character is a digit ("" too: a deletion).
    static bool validateNumber(const std::string& text);
    // The text-did-change notification of the field.
    void textFieldChanged(NSNotification*);
    // The switch's value-changed action.
    void switchStateChanged(NSObject* sender);

    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField*, NSRange, const std::string& replacement) override;

    // Outlets.
    UITextField* textField() const { return m_textField.get(); }
    UIView* switchView() const { return m_switchView.get(); }
    UILabel* switchLabel() const { return m_switchLabel.get(); }
    UISwitch* switchButton() const { return m_switchButton.get(); }
    UILabel* messageLabel() const { return m_messageLabel.get(); }
    UILabel* unitLabel() const { return m_unitLabel.get(); }

private:
    void layoutMessage();

    bool m_bSwitchViewShow = false;
    std::string m_strSwitchLabel;
    bool m_bSwitchStateOn = false;
    std::string m_text;
    std::string m_message;
    std::string m_unit;
    fnd::Ref<UITextField> m_textField;
    fnd::Ref<UIView> m_switchView;
    fnd::Ref<UILabel> m_switchLabel;
    fnd::Ref<UISwitch> m_switchButton;
    fnd::Ref<UILabel> m_messageLabel;
    fnd::Ref<UILabel> m_unitLabel;
    fnd::WeakProtocol<TextEditViewControllerDelegate> m_delegate;
};
