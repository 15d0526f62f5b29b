// BaseTextField: a text field with separate text insets for editing and for display, and an
// optional limit on the UTF-8 size of its text that applies under the "zh-Hans" input
// language once the input method has committed. Main thread only.
#pragma once

#include "Platform/UIKit/Text/UITextField.h"

class NSNotification;

class BaseTextField : public UITextField {
public:
    BaseTextField();
    ~BaseTextField() override;

    void setEditingInsets(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right);
    void setTextInsets(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right);
    // Bytes of UTF-8 the text may take; 0 or less means no limit.
    int64_t maxBufferLength() const { return m_maxBufferLength; }
    void setMaxBufferLength(int64_t n) { m_maxBufferLength = n; }

    CGRect editingRectForBounds(CGRect bounds) const override;
    CGRect textRectForBounds(CGRect bounds) const override;

private:
    void textFiledEditChanged(NSNotification* n);

    UIEdgeInsets m_editingInsets{};
    UIEdgeInsets m_textInsets{};
    int64_t m_maxBufferLength = 0;
};
