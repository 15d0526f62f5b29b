#include "Platform/UIKit/Text/UITextView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "Platform/UIKit/Text/TextInputHost_p.h"

const char* const UITextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
const char* const UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
const char* const UITextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";

namespace {
// Space between the container's edges and the text, as the platform's line fragment padding.
constexpr CGFloat kLinePadding = 5;
constexpr CGFloat kCaretWidth = 2;
}  // namespace

UITextView::UITextView() : m_attributes(fnd::make<NSAttributedString>()) {
    m_attributes->initWithString("");
    m_buffer.setListener([this](NSRange range, const std::string& with) {
        m_attributes->replaceCharactersInRangeWithString(range, with);
    });
    m_host = new uik::detail::TextInputHost(uik::detail::ViewAccess::widget(this), this, this);
}

UITextView::~UITextView() { m_host->detach(); }

void UITextView::setText(const std::string& t) {
    m_buffer.setText(t);
    m_attributes = fnd::make<NSAttributedString>();
    m_attributes->initWithString(t);
    updateContentSize();
    // A new text is shown from its start, or at its caret while editing: never where the old
    // one was scrolled to.
    setContentOffset(CGPointZero);
    if (m_editing) scrollRangeToVisible(m_buffer.selectedRange());
}

void UITextView::setAttributedText(const NSAttributedString* t) {
    m_buffer.setText(t ? t->string() : std::string());
    m_attributes = fnd::make<NSAttributedString>();
    m_attributes->initWithString("");
    if (t) m_attributes->appendAttributedString(*t);
    updateContentSize();
}

fnd::Ref<NSAttributedString> UITextView::attributedText() const { return content(); }

fnd::Ref<NSAttributedString> UITextView::content(const std::string& upTo, bool prefix) const {
    const std::string text = prefix ? upTo : m_attributes->string();
    auto out = fnd::make<NSAttributedString>();
    out->initWithStringAttributes(text,
                                  {{NSFontAttributeName, fnd::Value(m_font)},
                                   {NSForegroundColorAttributeName, fnd::Value(m_textColor)}});
    NSUInteger at = 0;
    const NSUInteger length = out->length();
    for (const auto& run : m_attributes->runs()) {
        if (at >= length) break;
        if (!run.attributes.empty())
            out->addAttributesRange(run.attributes,
                                    {at, std::min<NSUInteger>(run.length, length - at)});
        at += run.length;
    }
    return out;
}

void UITextView::setFont(fnd::Ref<UIFont> f) {
    if (f) m_font = std::move(f);
    updateContentSize();
}

void UITextView::setTextColor(fnd::Ref<UIColor> c) {
    m_textColor = c ? std::move(c) : UIColor::blackColor();
    setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment a) {
    m_alignment = a;
    setNeedsDisplay();
}

void UITextView::setEditable(bool e) {
    m_editable = e;
    if (!e && isFirstResponder()) resignFirstResponder();
}

void UITextView::setTextContainerInset(UIEdgeInsets i) {
    m_inset = i;
    updateContentSize();
}

// Layout.

CGFloat UITextView::textWidth() const {
    return std::max(1.0, bounds().size.width - m_inset.left - m_inset.right - 2 * kLinePadding);
}

void UITextView::updateContentSize() {
    const gfx::TextLayout layout(*content(), textWidth(), 0, NSLineBreakByWordWrapping,
                                 m_alignment);
    const CGFloat height = std::max(layout.height(), m_font->lineHeight());
    setContentSize({bounds().size.width, std::ceil(height + m_inset.top + m_inset.bottom)});
    setNeedsDisplay();
}

std::vector<UITextView::LaidOutLine> UITextView::laidOutLines() const {
    const gfx::TextLayout layout(*content(), textWidth(), 0, NSLineBreakByWordWrapping,
                                 m_alignment);
    std::vector<LaidOutLine> lines;
    for (size_t i = 0; i < layout.lineCount(); ++i)
        lines.push_back({m_inset.top + layout.lineTop(i), m_inset.top + layout.lineBottom(i)});
    if (lines.empty()) lines.push_back({m_inset.top, m_inset.top + m_font->lineHeight()});
    return lines;
}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    if (contentSize().width != bounds().size.width) updateContentSize();
    const CGRect b = bounds();
    m_host->setGeometry(0, 0, static_cast<int>(std::round(b.size.width)),
                        static_cast<int>(std::round(b.size.height)));
}

CGRect UITextView::caretRect(NSUInteger location) const {
    const CGFloat left = m_inset.left + kLinePadding;
    const std::string before = m_buffer.prefix(location);
    const CGFloat lineHeight = m_font->lineHeight();
    if (before.empty()) return CGRectMake(left, m_inset.top, kCaretWidth, lineHeight);
    const gfx::TextLayout layout(*content(before, true), textWidth(), 0, NSLineBreakByWordWrapping,
                                 NSTextAlignmentLeft);
    if (layout.lineCount() == 0 || before.back() == '\n')
        return CGRectMake(left, m_inset.top + layout.height(), kCaretWidth, lineHeight);
    const size_t last = layout.lineCount() - 1;
    return CGRectMake(left + layout.lineWidth(last), m_inset.top + layout.lineTop(last),
                      kCaretWidth, layout.lineBottom(last) - layout.lineTop(last));
}

void UITextView::scrollRangeToVisible(NSRange range) {
    scrollRectToVisibleAnimated(caretRect(range.location + range.length), false);
}

void UITextView::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    const CGPoint origin{m_inset.left + kLinePadding, m_inset.top};
    const gfx::TextLayout layout(*content(), textWidth(), 0, NSLineBreakByWordWrapping,
                                 m_alignment);
    layout.drawAtPoint(c, origin);
    if (const auto& marked = m_buffer.markedRange()) {
        const CGRect from = caretRect(marked->location);
        const CGRect to = caretRect(marked->location + marked->length);
        if (from.origin.y == to.origin.y) {  // an underline on one line
            c->setStrokeColorWithColor(m_textColor.get());
            c->setLineWidth(1);
            c->beginPath();
            c->moveToPoint(from.origin.x, CGRectGetMaxY(from) - 1);
            c->addLineToPoint(to.origin.x, CGRectGetMaxY(to) - 1);
            c->strokePath();
        }
    }
    if (m_editing) {
        c->setFillColorWithColor(tintColor());
        c->fillRect(caretRect(m_buffer.selectedRange().location));
    }
}

// Edit pipeline.

bool UITextView::offerEdit(const uik::TextEdit& edit) {
    fnd::Ref<UITextView> self(this);
    if (UITextViewDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        if (d->textViewShouldChangeTextInRangeReplacementText(this, edit.range, edit.replacement) ==
            false)
            return false;
    }
    m_buffer.apply(edit);
    textChanged();
    return true;
}

void UITextView::textChanged() {
    fnd::Ref<UITextView> self(this);
    updateContentSize();
    if (m_editing) scrollRangeToVisible(m_buffer.selectedRange());
    if (UITextViewDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        d->textViewDidChange(this);
    }
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UITextViewTextDidChangeNotification, this);
}

void UITextView::insertText(const std::string& text) {
    const bool composing = m_buffer.markedRange().has_value();
    if (!offerEdit(m_buffer.insertion(text)) && composing) {
        m_buffer.dropMarked();  // a refused commit takes the composition away
        textChanged();
    }
}

void UITextView::deleteBackward() {
    if (auto edit = m_buffer.backspace()) offerEdit(*edit);
}

void UITextView::setMarkedTextSelectedRange(const std::string& marked, NSRange selected) {
    m_buffer.setMarkedText(marked, selected);
    textChanged();
}

void UITextView::unmarkText() {
    m_buffer.unmark();
    setNeedsDisplay();
}

void UITextView::setSelectedRange(NSRange r) {
    m_buffer.setSelectedRange(r);
    setNeedsDisplay();
}

bool UITextView::canPerformActionWithSender(const char* action, NSObject* sender) const {
    const std::string a = action ? action : "";
    const bool selection = m_buffer.selectedRange().length > 0;
    if (a == "copy:") return m_selectable && selection;
    if (a == "cut:") return m_editable && selection;
    if (a == "paste:") return m_editable && !uik::detail::pasteboardString().empty();
    if (a == "select:" || a == "selectAll:") return m_selectable && hasText();
    return UIScrollView::canPerformActionWithSender(action, sender);
}

void UITextView::copy(NSObject*) {
    uik::detail::setPasteboardString(
        fnd::substringWithRange(m_buffer.text(), m_buffer.selectedRange()));
}

void UITextView::cut(NSObject* sender) {
    if (!m_editable || m_buffer.selectedRange().length == 0) return;
    copy(sender);
    offerEdit({m_buffer.selectedRange(), {}});
}

void UITextView::paste(NSObject*) {
    const std::string s = uik::detail::pasteboardString();
    if (m_editable && !s.empty()) offerEdit(m_buffer.insertion(s));
}

void UITextView::selectAll(NSObject*) { setSelectedRange({0, m_buffer.length()}); }

// First responder.

bool UITextView::canBecomeFirstResponder() const { return m_editable && window() != nullptr; }

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    fnd::Ref<UITextView> self(this);
    if (UITextViewDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        if (d->textViewShouldBeginEditing(this) == false) return false;
    }
    if (!UIScrollView::becomeFirstResponder()) return false;
    m_editing = true;
    m_buffer.setSelectedRange({m_buffer.length(), 0});
    m_host->takeFocus();
    uik::KeyboardManager::sharedManager().inputBecameFirstResponder();
    setNeedsDisplay();
    if (UITextViewDelegate* d = m_delegate.get()) d->textViewDidBeginEditing(this);
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UITextViewTextDidBeginEditingNotification, this);
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    fnd::Ref<UITextView> self(this);
    if (UITextViewDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        if (!isForcingResign() && d->textViewShouldEndEditing(this) == false) return false;
    }
    m_buffer.unmark();
    UIScrollView::resignFirstResponder();
    m_editing = false;
    m_host->dropFocus();
    uik::KeyboardManager::sharedManager().inputResigned();
    setNeedsDisplay();
    if (UITextViewDelegate* d = m_delegate.get()) d->textViewDidEndEditing(this);
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UITextViewTextDidEndEditingNotification, this);
    return true;
}

void UITextView::didMoveToWindow() {
    UIScrollView::didMoveToWindow();
    if (!window() && isFirstResponder()) resignFirstResponder();
}

void UITextView::touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) {
    UIScrollView::touchesEndedWithEvent(touches, event);
    if (!touches.empty() && CGRectContainsPoint(bounds(), touches.front()->locationInView(this)))
        becomeFirstResponder();
}
