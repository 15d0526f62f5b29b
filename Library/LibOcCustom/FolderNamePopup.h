// FolderNamePopup: the small popup that asks for a new folder's name, with Cancel (index 0)
// and OK (index 1) reported to its delegate, which makes the folder and dismisses it. While
// the field is edited the popup rises out of the keyboard's way. NewDirectotyView and
// NewFolderView are the roll-call export's and the common dialog's. Main thread only.
#pragma once

#include "Library/LibOcCustom/BaseTextField.h"
#include "Library/LibOcCustom/CPopupView.h"

class FolderNamePopup : public CPopupView, public UITextFieldDelegate {
public:
    explicit FolderNamePopup(CGFloat riseWhileEditing) : m_rise(riseWhileEditing) {}
    UIView* initWithFrame(CGRect frame) override;

    // What was typed so far; may be empty.
    std::string newDirectory() const { return m_directoryInputView->text(); }
    BaseTextField* directoryInputView() const { return m_directoryInputView.get(); }

    void textFieldDidBeginEditing(UITextField*) override;
    void textFieldDidEndEditing(UITextField*) override;
    std::optional<bool> textFieldShouldReturn(UITextField*) override { return true; }

protected:
    fnd::Ref<BaseView> createContentView() override;

private:
    CGFloat m_rise;
    fnd::Ref<BaseTextField> m_directoryInputView = fnd::make<BaseTextField>();
};

class NewDirectotyView : public FolderNamePopup {
public:
    NewDirectotyView() : FolderNamePopup(150) {}
};

class NewFolderView : public FolderNamePopup {
public:
    NewFolderView() : FolderNamePopup(100) {}
};

namespace oc {
// The look of the kit's editable name fields: stretched edit-box background (focused or
// not), 3/7 insets, the Done return key.
void styleNameField(BaseTextField* field, bool focused);
}  // namespace oc
