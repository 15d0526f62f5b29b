// FolderNamePopup: the small popup that asks for a new folder's name, with Cancel (index 0)
// and OK (index 1) reported to its delegate, which makes the folder and dismisses it. While
// the field is edited the popup rises only as far as an on-screen keyboard would cover the
// field: with a desktop's keys it stays where the teacher clicked. The save-as dialogs' New
// Folder. Main thread only.
#pragma once

#include "Library/LibOcCustom/BaseTextField.h"
#include "Library/LibOcCustom/CPopupView.h"

class FolderNamePopup : public CPopupView, public UITextFieldDelegate {
public:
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
    fnd::Ref<BaseTextField> m_directoryInputView = fnd::make<BaseTextField>();
};

// The roll-call export's and the board's save-as New Folder, by its own name.
class NewDirectotyView : public FolderNamePopup {};
// The common save-as dialog's New Folder, by its own name.
class NewFolderView : public FolderNamePopup {};

namespace oc {
// The look of the kit's editable name fields: stretched edit-box background (focused or
// not), 3/7 insets, the Done return key.
void styleNameField(BaseTextField* field, bool focused);
// How far a dialog must rise so that an on-screen keyboard leaves `field` free: nothing with a
// desktop's keys, or where the field is clear of the keyboard.
CGFloat keyboardRise(const UIView* field);
}  // namespace oc
