#include "Library/LibOcCustom/BaseTextField.h"

#include "Library/LibOcCustom/Utf8ByteLimit.h"
#include "Platform/Foundation/Notification.h"

namespace {

bool isZero(const UIEdgeInsets& i) {
    return i.top == 0 && i.left == 0 && i.bottom == 0 && i.right == 0;
}

}  // namespace

BaseTextField::BaseTextField() {
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &BaseTextField::textFiledEditChanged, UITextFieldTextDidChangeNotification, this);
}

BaseTextField::~BaseTextField() { NSNotificationCenter::defaultCenter().removeObserver(this); }

void BaseTextField::setEditingInsets(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
    m_editingInsets = {top, left, bottom, right};
    setNeedsLayout();
}

void BaseTextField::setTextInsets(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
    m_textInsets = {top, left, bottom, right};
    setNeedsLayout();
}

CGRect BaseTextField::editingRectForBounds(CGRect bounds) const {
    if (isZero(m_editingInsets)) return UITextField::editingRectForBounds(bounds);
    return UIEdgeInsetsInsetRect(bounds, m_editingInsets);
}

CGRect BaseTextField::textRectForBounds(CGRect bounds) const {
    if (isZero(m_textInsets)) return UITextField::textRectForBounds(bounds);
    return UIEdgeInsetsInsetRect(bounds, m_textInsets);
}

void BaseTextField::textFiledEditChanged(NSNotification* n) {
    if (m_maxBufferLength <= 0 || n->object() != this) return;
    UITextInputMode* mode = textInputMode();
    if (!mode || mode->primaryLanguage() != "zh-Hans") return;
    // Pinyin still being composed is not the user's text yet.
    if (markedTextRange()) return;
    const std::string current = text();
    const auto limit = static_cast<size_t>(m_maxBufferLength);
    if (current.size() <= limit) return;
    setText(oc::trimToUtf8Bytes(current, limit));
}
