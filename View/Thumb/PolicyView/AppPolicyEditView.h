// AppPolicyEditView: the popup that asks for one application name to add to the white or the
// black list: a caption, a text field, Cancel (index 0) and OK (index 1) reported to the
// delegate, which reads the name and dismisses it. While the field has the focus the popup
// rises 130 out of the keyboard's way. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseTextField.h"
#include "Library/LibOcCustom/CPopupView.h"

class AppPolicyEditView : public CPopupView, public UITextFieldDelegate {
public:
    enum Item : NSInteger { kCancel = 0, kOk = 1 };
    static constexpr CGRect kFrame{{0, 0}, {610, 200}};
    static constexpr CGFloat kRise = 130;
    static constexpr double kRiseSeconds = 0.25;

    UIView* initWithFrame(CGRect frame) override;

    // The name as typed, surrounding spaces and all.
    std::string getAppName() const { return m_appNameTextField->text(); }
    bool becomeFirstResponder() override;
    bool isWhitePolicy() const { return _whitePolicy; }
    void setWhitePolicy(bool white) { _whitePolicy = white; }

    void textFieldDidBeginEditing(UITextField*) override;
    void textFieldDidEndEditing(UITextField*) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;
    void beginInput();
    void endInput();

    // Read by tests.
    BaseTextField* appNameTextField() const { return m_appNameTextField.get(); }

protected:
    fnd::Ref<BaseView> createContentView() override;

private:
    void animate(void (AppPolicyEditView::*step)());

    fnd::Ref<BaseTextField> m_appNameTextField = fnd::make<BaseTextField>();
    bool _whitePolicy = false;
};
