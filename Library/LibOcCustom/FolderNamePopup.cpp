#include "Library/LibOcCustom/FolderNamePopup.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"
#include "Platform/UIKit/Text/KeyboardManager.h"

namespace oc {
void styleNameField(BaseTextField* field, bool focused) {
    const char* image =
        focused ? "chat_editbox_background_focus.png" : "chat_editbox_background_normal.png";
    if (auto picture = UIImage::imageNamed(image))
        field->setBackground(picture->resizableImageWithCapInsets({15, 15, 15, 15}));
    field->setEditingInsets(3, 7, 3, 7);
    field->setTextInsets(3, 7, 3, 7);
    field->setReturnKeyType(UIReturnKeyDone);
}

CGFloat keyboardRise(const UIView* field) {
    const UIWindow* shownIn = field->window();
    if (!uik::isSimulatedKeyboard() || !shownIn) return 0;
    const CGRect shown = field->convertRectToView(field->bounds(), shownIn);
    const CGRect keyboard = uik::KeyboardManager::sharedManager().keyboardFrame();
    constexpr CGFloat kGap = 10;
    const CGFloat covered = CGRectGetMaxY(shown) + kGap - CGRectGetMinY(keyboard);
    return covered > 0 ? covered : 0;
}
}  // namespace oc

UIView* FolderNamePopup::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(oc::localizedText("string_newDirectory"));
    setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_ok")});
    return this;
}

fnd::Ref<BaseView> FolderNamePopup::createContentView() {
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    m_directoryInputView->initWithFrame(CGRectZero);
    oc::styleNameField(m_directoryInputView.get(), false);
    m_directoryInputView->setDelegate(this);
    m_directoryInputView->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(m_directoryInputView.get());
    const uik::ViewsDictionary views{{"m_directoryInputView", m_directoryInputView.get()}};
    for (const char* f :
         {"H:|-10-[m_directoryInputView]-10-|", "V:|-10-[m_directoryInputView]-10-|"}) {
        content->addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(f, 0, {}, views));
    }
    return content;
}

void FolderNamePopup::textFieldDidBeginEditing(UITextField*) {
    oc::styleNameField(m_directoryInputView.get(), true);
    const CGFloat rise = oc::keyboardRise(m_directoryInputView.get());
    if (rise <= 0) return;
    fnd::Weak<FolderNamePopup> weakSelf(this);
    UIView::animateWithDurationAnimations(0.25, [weakSelf, rise] {
        if (auto self = weakSelf.lock()) self->moveView({0, -rise});
    });
}

void FolderNamePopup::textFieldDidEndEditing(UITextField*) {
    oc::styleNameField(m_directoryInputView.get(), false);
    fnd::Weak<FolderNamePopup> weakSelf(this);
    UIView::animateWithDurationAnimations(0.25, [weakSelf] {
        if (auto self = weakSelf.lock()) self->moveView({0, 0});
    });
}
