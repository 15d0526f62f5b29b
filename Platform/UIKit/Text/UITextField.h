// UITextField: one line of editable text. Keys and input-method events arrive through its
// hosted editor (UITextInput); every user edit is offered to the delegate as (UTF-16 range,
// replacement) before it applies, then sends EditingChanged and posts
// "UITextFieldTextDidChangeNotification". The input method's marked text is part of `text`
// and posts did-change, but passes no should-change check until it is committed. The text is
// drawn through Graphics; a secure field shows only bullets, in drawing and in displayText().
// Main thread only.
#pragma once

#include "Platform/Foundation/Image.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Controls/UIControl.h"
#include "Platform/UIKit/Text/TextBuffer.h"
#include "Platform/UIKit/Text/UITextInput.h"

#include <memory>
#include <optional>

class UITextField;
namespace uik::detail {
class TextInputHost;
}

extern const char* const UITextFieldTextDidBeginEditingNotification;
extern const char* const UITextFieldTextDidChangeNotification;
extern const char* const UITextFieldTextDidEndEditingNotification;

enum UITextBorderStyle : int {
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine = 1,
    UITextBorderStyleBezel = 2,
    UITextBorderStyleRoundedRect = 3,
};

enum UITextFieldViewMode : int {
    UITextFieldViewModeNever = 0,
    UITextFieldViewModeWhileEditing = 1,
    UITextFieldViewModeUnlessEditing = 2,
    UITextFieldViewModeAlways = 3,
};

// All optional: nullopt means "does not respond" (the platform's default answer applies).
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual std::optional<bool> textFieldShouldBeginEditing(UITextField*) { return std::nullopt; }
    virtual void textFieldDidBeginEditing(UITextField*) {}
    virtual std::optional<bool> textFieldShouldEndEditing(UITextField*) { return std::nullopt; }
    virtual void textFieldDidEndEditing(UITextField*) {}
    virtual std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField*, NSRange, const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldClear(UITextField*) { return std::nullopt; }
    virtual std::optional<bool> textFieldShouldReturn(UITextField*) { return std::nullopt; }
};

class UITextField : public UIControl, public UITextInput {
public:
    UITextField();
    ~UITextField() override;

    // Committed plus marked text. Setting it sends no actions and posts nothing.
    std::string text() const { return m_buffer.text(); }
    void setText(const std::string& t);
    // What the field shows: the text, or one bullet per character when secure.
    std::string displayText() const;
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& p);
    NSAttributedString* attributedPlaceholder() const { return m_attributedPlaceholder.get(); }
    void setAttributedPlaceholder(fnd::Ref<NSAttributedString> p);
    UIFont* font() const { return m_font.get(); }
    void setFont(fnd::Ref<UIFont> f);
    UIColor* textColor() const { return m_textColor.get(); }
    void setTextColor(fnd::Ref<UIColor> c);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment a);

    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle s);
    UIImage* background() const { return m_background.get(); }
    void setBackground(fnd::Ref<UIImage> i);
    UIImage* disabledBackground() const { return m_disabledBackground.get(); }
    void setDisabledBackground(fnd::Ref<UIImage> i);
    UIView* leftView() const { return m_leftView.get(); }
    void setLeftView(fnd::Ref<UIView> v);
    UITextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(UITextFieldViewMode m);
    UIView* rightView() const { return m_rightView.get(); }
    void setRightView(fnd::Ref<UIView> v);
    UITextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(UITextFieldViewMode m);
    UITextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(UITextFieldViewMode m);

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool s);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType t) { m_keyboardType = t; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType t) { m_returnKeyType = t; }
    UITextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(UITextAutocorrectionType t) { m_autocorrection = t; }
    UITextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(UITextAutocapitalizationType t) { m_autocapitalization = t; }
    void setEnabled(bool e) override;

    bool isEditing() const { return m_editing; }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UITextFieldDelegate>(d);
    }
    UITextFieldDelegate* delegate() const { return m_delegate.get(); }

    // Rectangles in bounds coordinates; subclasses move the text.
    virtual CGRect textRectForBounds(CGRect bounds) const;
    virtual CGRect editingRectForBounds(CGRect bounds) const;
    virtual CGRect placeholderRectForBounds(CGRect bounds) const;
    virtual CGRect leftViewRectForBounds(CGRect bounds) const;
    virtual CGRect rightViewRectForBounds(CGRect bounds) const;
    virtual CGRect clearButtonRectForBounds(CGRect bounds) const;

    // UITextInput.
    bool hasText() const override { return m_buffer.length() > 0; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedTextSelectedRange(const std::string& marked, NSRange selected) override;
    void unmarkText() override;
    std::optional<NSRange> markedTextRange() const override { return m_buffer.markedRange(); }
    NSRange selectedRange() const override { return m_buffer.selectedRange(); }
    void setSelectedRange(NSRange r) override;
    void copy(NSObject* sender) override;
    void cut(NSObject* sender) override;
    void paste(NSObject* sender) override;
    void selectAll(NSObject* sender) override;

    // UIResponder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool canPerformActionWithSender(const char* action, NSObject* sender) const override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;

    void layoutSubviews() override;
    void drawRect(CGRect dirty) override;
    void didMoveToWindow() override;

private:
    bool viewShows(UITextFieldViewMode mode) const;
    bool clearButtonShows() const;
    // The edit pipeline: asks the delegate, applies, tells the world. False when refused.
    bool offerEdit(const uik::TextEdit& edit);
    void textChanged();
    void returnKey();
    void clearByButton();
    NSAttributes textAttributes() const;
    void drawText(CGContext* c, CGRect rect);

    uik::TextBuffer m_buffer;
    std::string m_placeholder;
    fnd::Ref<NSAttributedString> m_attributedPlaceholder;
    fnd::Ref<UIFont> m_font = UIFont::systemFontOfSize(17);
    fnd::Ref<UIColor> m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignmentNatural;
    UITextBorderStyle m_borderStyle = UITextBorderStyleNone;
    fnd::Ref<UIImage> m_background, m_disabledBackground;
    fnd::Ref<UIView> m_leftView, m_rightView;
    UITextFieldViewMode m_leftViewMode = UITextFieldViewModeNever;
    UITextFieldViewMode m_rightViewMode = UITextFieldViewModeNever;
    UITextFieldViewMode m_clearButtonMode = UITextFieldViewModeNever;
    bool m_secure = false, m_editing = false;
    UIKeyboardType m_keyboardType = UIKeyboardTypeDefault;
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
    UITextAutocorrectionType m_autocorrection = UITextAutocorrectionTypeDefault;
    UITextAutocapitalizationType m_autocapitalization = UITextAutocapitalizationTypeSentences;
    fnd::WeakProtocol<UITextFieldDelegate> m_delegate;
    uik::detail::TextInputHost* m_host = nullptr;  // a child of our widget
};
