// UITextView: editable, scrolling, multi-line text with attributes. The same edit pipeline as
// the text field: user edits are offered to textViewShouldChangeTextInRangeReplacementText
// first; accepted ones call textViewDidChange and post "UITextViewTextDidChangeNotification".
// The return key inserts "\n" through that pipeline. Marked text is part of the text and posts
// did-change without the should-change check. Text is laid out by gfx::TextLayout and drawn
// through Graphics; contentSize follows it. Main thread only.
#pragma once

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Text/TextBuffer.h"
#include "Platform/UIKit/Text/UITextInput.h"

#include <optional>
#include <vector>

class UITextView;
namespace uik::detail {
class TextInputHost;
}

extern const char* const UITextViewTextDidBeginEditingNotification;
extern const char* const UITextViewTextDidChangeNotification;
extern const char* const UITextViewTextDidEndEditingNotification;

// All optional: nullopt means "does not respond".
class UITextViewDelegate : public UIScrollViewDelegate {
public:
    virtual std::optional<bool> textViewShouldBeginEditing(UITextView*) { return std::nullopt; }
    virtual void textViewDidBeginEditing(UITextView*) {}
    virtual std::optional<bool> textViewShouldChangeTextInRangeReplacementText(UITextView*, NSRange,
                                                                               const std::string&) {
        return std::nullopt;
    }
    virtual void textViewDidChange(UITextView*) {}
    virtual std::optional<bool> textViewShouldEndEditing(UITextView*) { return std::nullopt; }
    virtual void textViewDidEndEditing(UITextView*) {}
};

class UITextView : public UIScrollView, public UITextInput {
public:
    UITextView();
    ~UITextView() override;

    std::string text() const { return m_buffer.text(); }
    void setText(const std::string& t);  // plain: the view's font and colour apply
    // The text with the view's font, colour and alignment under its own attributes.
    fnd::Ref<NSAttributedString> attributedText() const;
    void setAttributedText(const NSAttributedString* t);
    UIFont* font() const { return m_font.get(); }
    void setFont(fnd::Ref<UIFont> f);
    UIColor* textColor() const { return m_textColor.get(); }
    void setTextColor(fnd::Ref<UIColor> c);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment a);
    bool isEditable() const { return m_editable; }
    void setEditable(bool e);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool s) { m_selectable = s; }
    UIEdgeInsets textContainerInset() const { return m_inset; }
    void setTextContainerInset(UIEdgeInsets i);
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType t) { m_returnKeyType = t; }
    bool isEditing() const { return m_editing; }
    void scrollRangeToVisible(NSRange range);
    // Each line's top and bottom as laid out, in content coordinates (the inset included).
    // Lines drawn with a fallback font may stand taller than the view's font says.
    struct LaidOutLine {
        CGFloat top = 0, bottom = 0;
    };
    std::vector<LaidOutLine> laidOutLines() const;

    template <class T>
    void setDelegate(T* d) {
        UIScrollView::setDelegate(d);
        m_delegate = fnd::WeakProtocol<UITextViewDelegate>(d);
    }
    UITextViewDelegate* delegate() const { return m_delegate.get(); }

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
    bool offerEdit(const uik::TextEdit& edit);
    void textChanged();
    void updateContentSize();
    CGFloat textWidth() const;
    // Where the caret stands before `location`, in content coordinates.
    CGRect caretRect(NSUInteger location) const;
    fnd::Ref<NSAttributedString> content(const std::string& upTo = {}, bool prefix = false) const;

    uik::TextBuffer m_buffer;
    fnd::Ref<NSAttributedString> m_attributes;  // the caller's attributes, kept in step with edits
    fnd::Ref<UIFont> m_font = UIFont::systemFontOfSize(12);
    fnd::Ref<UIColor> m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignmentNatural;
    bool m_editable = true, m_selectable = true, m_editing = false;
    UIEdgeInsets m_inset{8, 0, 8, 0};
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
    fnd::WeakProtocol<UITextViewDelegate> m_delegate;
    uik::detail::TextInputHost* m_host = nullptr;  // a child of our widget
};
