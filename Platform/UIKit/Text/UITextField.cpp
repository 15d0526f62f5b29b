#include "Platform/UIKit/Text/UITextField.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "Platform/UIKit/Text/TextInputHost_p.h"

const char* const UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
const char* const UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
const char* const UITextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";

namespace {
// Padding inside a bordered field, the clear button's size and its gap to the edge.
constexpr CGFloat kBorderPadding = 7;
constexpr CGFloat kClearButtonSize = 19;
constexpr CGFloat kClearButtonGap = 6;
constexpr CGFloat kCaretWidth = 2;
constexpr CGFloat kRoundedRadius = 5;

// One bullet per character (a surrogate pair is one character).
std::string bullets(const std::string& text) {
    std::string out;
    for (char16_t u : fnd::toUTF16(text)) {
        if (u < 0xDC00 || u > 0xDFFF) out += "\u2022";
    }
    return out;
}
}  // namespace

UITextField::UITextField() {
    m_host = new uik::detail::TextInputHost(uik::detail::ViewAccess::widget(this), this, this);
}

UITextField::~UITextField() { m_host->detach(); }

void UITextField::setText(const std::string& t) {
    m_buffer.setText(t);
    setNeedsDisplay();
}

std::string UITextField::displayText() const {
    return m_secure ? bullets(m_buffer.text()) : m_buffer.text();
}

void UITextField::setPlaceholder(const std::string& p) {
    m_placeholder = p;
    m_attributedPlaceholder = nullptr;
    setNeedsDisplay();
}

void UITextField::setAttributedPlaceholder(fnd::Ref<NSAttributedString> p) {
    m_attributedPlaceholder = std::move(p);
    m_placeholder = m_attributedPlaceholder ? m_attributedPlaceholder->string() : std::string();
    setNeedsDisplay();
}

void UITextField::setFont(fnd::Ref<UIFont> f) {
    if (f) m_font = std::move(f);
    setNeedsDisplay();
}

void UITextField::setTextColor(fnd::Ref<UIColor> c) {
    m_textColor = c ? std::move(c) : UIColor::blackColor();
    setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment a) {
    m_alignment = a;
    setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle s) {
    m_borderStyle = s;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::setBackground(fnd::Ref<UIImage> i) {
    m_background = std::move(i);
    setNeedsDisplay();
}

void UITextField::setDisabledBackground(fnd::Ref<UIImage> i) {
    m_disabledBackground = std::move(i);
    setNeedsDisplay();
}

void UITextField::setLeftView(fnd::Ref<UIView> v) {
    if (m_leftView) m_leftView->removeFromSuperview();
    m_leftView = std::move(v);
    if (m_leftView) addSubview(m_leftView.get());
    setNeedsLayout();
}

void UITextField::setLeftViewMode(UITextFieldViewMode m) {
    m_leftViewMode = m;
    setNeedsLayout();
}

void UITextField::setRightView(fnd::Ref<UIView> v) {
    if (m_rightView) m_rightView->removeFromSuperview();
    m_rightView = std::move(v);
    if (m_rightView) addSubview(m_rightView.get());
    setNeedsLayout();
}

void UITextField::setRightViewMode(UITextFieldViewMode m) {
    m_rightViewMode = m;
    setNeedsLayout();
}

void UITextField::setClearButtonMode(UITextFieldViewMode m) {
    m_clearButtonMode = m;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::setSecureTextEntry(bool s) {
    m_secure = s;
    setNeedsDisplay();
}

void UITextField::setEnabled(bool e) {
    UIControl::setEnabled(e);
    if (!e && isFirstResponder()) resignFirstResponder();
}

// Rectangles.

bool UITextField::viewShows(UITextFieldViewMode mode) const {
    switch (mode) {
        case UITextFieldViewModeAlways:
            return true;
        case UITextFieldViewModeWhileEditing:
            return m_editing;
        case UITextFieldViewModeUnlessEditing:
            return !m_editing;
        default:
            return false;
    }
}

bool UITextField::clearButtonShows() const { return hasText() && viewShows(m_clearButtonMode); }

CGRect UITextField::textRectForBounds(CGRect b) const {
    const CGFloat pad = m_borderStyle == UITextBorderStyleNone ? 0 : kBorderPadding;
    CGFloat left = b.origin.x + pad, right = CGRectGetMaxX(b) - pad;
    if (m_leftView && viewShows(m_leftViewMode))
        left = std::max(left, CGRectGetMaxX(leftViewRectForBounds(b)));
    if (m_rightView && viewShows(m_rightViewMode))
        right = std::min(right, CGRectGetMinX(rightViewRectForBounds(b)));
    if (clearButtonShows()) right = std::min(right, CGRectGetMinX(clearButtonRectForBounds(b)));
    return CGRectMake(left, b.origin.y, std::max(0.0, right - left), b.size.height);
}

CGRect UITextField::editingRectForBounds(CGRect b) const { return textRectForBounds(b); }

CGRect UITextField::placeholderRectForBounds(CGRect b) const { return textRectForBounds(b); }

CGRect UITextField::leftViewRectForBounds(CGRect b) const {
    if (!m_leftView) return CGRectZero;
    const CGSize s = m_leftView->frame().size;
    return CGRectMake(b.origin.x, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height);
}

CGRect UITextField::rightViewRectForBounds(CGRect b) const {
    if (!m_rightView) return CGRectZero;
    const CGSize s = m_rightView->frame().size;
    return CGRectMake(CGRectGetMaxX(b) - s.width, b.origin.y + (b.size.height - s.height) / 2,
                      s.width, s.height);
}

CGRect UITextField::clearButtonRectForBounds(CGRect b) const {
    CGFloat right = CGRectGetMaxX(b) - kClearButtonGap;
    if (m_rightView && viewShows(m_rightViewMode))
        right = CGRectGetMinX(rightViewRectForBounds(b)) - kClearButtonGap;
    return CGRectMake(right - kClearButtonSize, b.origin.y + (b.size.height - kClearButtonSize) / 2,
                      kClearButtonSize, kClearButtonSize);
}

void UITextField::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect b = bounds();
    if (m_leftView) {
        m_leftView->setHidden(!viewShows(m_leftViewMode));
        m_leftView->setFrame(leftViewRectForBounds(b));
    }
    if (m_rightView) {
        m_rightView->setHidden(!viewShows(m_rightViewMode));
        m_rightView->setFrame(rightViewRectForBounds(b));
    }
    const CGRect r = CGRectOffset(m_editing ? editingRectForBounds(b) : textRectForBounds(b),
                                  -b.origin.x, -b.origin.y);
    m_host->setGeometry(
        static_cast<int>(std::round(r.origin.x)), static_cast<int>(std::round(r.origin.y)),
        static_cast<int>(std::round(r.size.width)), static_cast<int>(std::round(r.size.height)));
}

// Edit pipeline.

bool UITextField::offerEdit(const uik::TextEdit& edit) {
    fnd::Ref<UITextField> self(this);  // a delegate or an action may drop the last other Ref
    if (UITextFieldDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        if (d->textFieldShouldChangeCharactersInRangeReplacementString(this, edit.range,
                                                                       edit.replacement) == false)
            return false;
    }
    m_buffer.apply(edit);
    textChanged();
    return true;
}

void UITextField::textChanged() {
    setNeedsLayout();  // the clear button may come or go
    setNeedsDisplay();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UITextFieldTextDidChangeNotification, this);
}

void UITextField::insertText(const std::string& text) {
    if (text == "\n") {
        returnKey();
        return;
    }
    const bool composing = m_buffer.markedRange().has_value();
    if (!offerEdit(m_buffer.insertion(text)) && composing) {
        // A refused commit takes the composition away rather than leaving it unchecked.
        m_buffer.dropMarked();
        textChanged();
    }
}

void UITextField::deleteBackward() {
    if (auto edit = m_buffer.backspace()) offerEdit(*edit);
}

void UITextField::setMarkedTextSelectedRange(const std::string& marked, NSRange selected) {
    fnd::Ref<UITextField> self(this);
    m_buffer.setMarkedText(marked, selected);
    textChanged();
}

void UITextField::unmarkText() {
    m_buffer.unmark();
    setNeedsDisplay();
}

void UITextField::setSelectedRange(NSRange r) {
    m_buffer.setSelectedRange(r);
    setNeedsDisplay();
}

void UITextField::returnKey() {
    fnd::Ref<UITextField> self(this);
    if (UITextFieldDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        if (d->textFieldShouldReturn(this) == false) return;
    }
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
}

void UITextField::clearByButton() {
    fnd::Ref<UITextField> self(this);
    if (UITextFieldDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        if (d->textFieldShouldClear(this) == false) return;
    }
    offerEdit({{0, m_buffer.length()}, {}});
}

// Edit actions.

bool UITextField::canPerformActionWithSender(const char* action, NSObject* sender) const {
    const std::string a = action ? action : "";
    const bool selection = m_buffer.selectedRange().length > 0;
    if (a == "copy:" || a == "cut:") return selection && !m_secure;  // secrets stay in the field
    if (a == "paste:") return !uik::detail::pasteboardString().empty();
    if (a == "select:" || a == "selectAll:") return hasText();
    return UIControl::canPerformActionWithSender(action, sender);
}

void UITextField::copy(NSObject*) {
    if (m_secure) return;
    const NSRange s = m_buffer.selectedRange();
    uik::detail::setPasteboardString(fnd::substringWithRange(m_buffer.text(), s));
}

void UITextField::cut(NSObject* sender) {
    if (m_secure || m_buffer.selectedRange().length == 0) return;
    copy(sender);
    offerEdit({m_buffer.selectedRange(), {}});
}

void UITextField::paste(NSObject*) {
    std::string s = uik::detail::pasteboardString();
    std::replace(s.begin(), s.end(), '\n', ' ');  // one line
    if (!s.empty()) offerEdit(m_buffer.insertion(s));
}

void UITextField::selectAll(NSObject*) { setSelectedRange({0, m_buffer.length()}); }

// First responder.

bool UITextField::canBecomeFirstResponder() const { return isEnabled() && window() != nullptr; }

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    fnd::Ref<UITextField> self(this);
    if (UITextFieldDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        if (d->textFieldShouldBeginEditing(this) == false) return false;
    }
    if (!UIControl::becomeFirstResponder()) return false;
    m_editing = true;
    m_buffer.setSelectedRange({m_buffer.length(), 0});
    m_host->takeFocus();
    uik::KeyboardManager::sharedManager().inputBecameFirstResponder();
    setNeedsLayout();
    setNeedsDisplay();
    if (UITextFieldDelegate* d = m_delegate.get()) d->textFieldDidBeginEditing(this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UITextFieldTextDidBeginEditingNotification, this);
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    fnd::Ref<UITextField> self(this);
    if (UITextFieldDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        if (!isForcingResign() && d->textFieldShouldEndEditing(this) == false) return false;
    }
    m_buffer.unmark();  // a composition in progress stays as typed
    UIControl::resignFirstResponder();
    m_editing = false;
    m_host->dropFocus();
    uik::KeyboardManager::sharedManager().inputResigned();
    setNeedsLayout();
    setNeedsDisplay();
    if (UITextFieldDelegate* d = m_delegate.get()) d->textFieldDidEndEditing(this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UITextFieldTextDidEndEditingNotification, this);
    return true;
}

void UITextField::didMoveToWindow() {
    UIControl::didMoveToWindow();
    if (!window() && isFirstResponder()) resignFirstResponder();
}

void UITextField::touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) {
    fnd::Ref<UITextField> self(this);
    UIControl::touchesEndedWithEvent(touches, event);
    if (!isEnabled() || touches.empty()) return;
    const CGPoint p = touches.front()->locationInView(this);
    if (!CGRectContainsPoint(bounds(), p)) return;
    if (clearButtonShows() && CGRectContainsPoint(clearButtonRectForBounds(bounds()), p)) {
        clearByButton();
        return;
    }
    becomeFirstResponder();
}

// Drawing.

NSAttributes UITextField::textAttributes() const {
    return {{NSFontAttributeName, fnd::Value(m_font)},
            {NSForegroundColorAttributeName, fnd::Value(m_textColor)}};
}

void UITextField::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    const CGRect b = bounds();
    if (UIImage* bg = isEnabled() || !m_disabledBackground ? m_background.get()
                                                           : m_disabledBackground.get()) {
        gfx::drawInRect(bg, b);
    } else if (m_borderStyle != UITextBorderStyleNone) {
        CGPath outline;
        const CGRect edge = CGRectInset(b, 0.5, 0.5);
        if (m_borderStyle == UITextBorderStyleRoundedRect) {
            outline.addRoundedRect(edge, kRoundedRadius, kRoundedRadius);
            c->setFillColorWithColor(UIColor::whiteColor().get());
            c->beginPath();
            c->addPath(outline);
            c->fillPath();
        } else {
            outline.addRect(edge);
        }
        c->setStrokeColorWithColor(m_borderStyle == UITextBorderStyleLine
                                       ? UIColor::blackColor().get()
                                       : UIColor::colorWithWhiteAlpha(0.75, 1).get());
        c->setLineWidth(1);
        c->beginPath();
        c->addPath(outline);
        c->strokePath();
    }
    drawText(c, m_editing ? editingRectForBounds(b) : textRectForBounds(b));
    if (clearButtonShows()) {
        const CGRect r = clearButtonRectForBounds(b);
        c->setFillColorWithColor(UIColor::colorWithWhiteAlpha(0.7, 1).get());
        c->fillEllipseInRect(r);
        c->setStrokeColorWithColor(UIColor::whiteColor().get());
        c->setLineWidth(1.5);
        const CGRect x = CGRectInset(r, 6, 6);
        c->beginPath();
        c->moveToPoint(x.origin.x, x.origin.y);
        c->addLineToPoint(CGRectGetMaxX(x), CGRectGetMaxY(x));
        c->moveToPoint(CGRectGetMaxX(x), x.origin.y);
        c->addLineToPoint(x.origin.x, CGRectGetMaxY(x));
        c->strokePath();
    }
}

void UITextField::drawText(CGContext* c, CGRect rect) {
    const bool showPlaceholder = !hasText() && !m_placeholder.empty();
    const std::string shown = showPlaceholder ? m_placeholder : displayText();
    NSAttributes attrs = textAttributes();
    if (showPlaceholder) {
        rect = placeholderRectForBounds(bounds());
        fnd::Value colour = fnd::Value(UIColor::colorWithWhiteAlpha(0.7, 1));
        if (m_attributedPlaceholder && m_attributedPlaceholder->length() > 0) {
            const NSAttributes a =
                m_attributedPlaceholder->attributesAtIndexEffectiveRange(0, nullptr);
            if (auto it = a.find(NSForegroundColorAttributeName); it != a.end())
                colour = it->second;
        }
        attrs[NSForegroundColorAttributeName] = colour;
    }
    const CGFloat width = gfx::sizeWithAttributes(shown, attrs).width;
    // Caret and marked text are measured on what is shown (bullets for a secure field).
    auto widthTo = [&](NSUInteger location) {
        const std::string before = m_buffer.prefix(location);
        return gfx::sizeWithAttributes(m_secure ? bullets(before) : before, attrs).width;
    };
    const CGFloat caretX = showPlaceholder ? 0 : widthTo(m_buffer.selectedRange().location);
    CGFloat x = rect.origin.x;
    if (m_alignment == NSTextAlignmentCenter) x += (rect.size.width - width) / 2;
    if (m_alignment == NSTextAlignmentRight) x += rect.size.width - width;
    if (m_editing && width > rect.size.width)  // keep the caret in sight
        x = rect.origin.x + std::min(0.0, rect.size.width - kCaretWidth - caretX);
    const CGFloat lineHeight = m_font->lineHeight();
    const CGFloat y = rect.origin.y + (rect.size.height - lineHeight) / 2;
    c->saveGState();
    c->clipToRect(CGRectInset(rect, -kCaretWidth, 0));
    gfx::drawAtPointWithAttributes(shown, {x, y}, attrs);
    if (const auto& marked = m_buffer.markedRange(); marked && !showPlaceholder) {
        const CGFloat from = x + widthTo(marked->location);
        const CGFloat to = x + widthTo(marked->location + marked->length);
        c->setStrokeColorWithColor(m_textColor.get());
        c->setLineWidth(1);
        c->beginPath();
        c->moveToPoint(from, y + lineHeight - 1);
        c->addLineToPoint(to, y + lineHeight - 1);
        c->strokePath();
    }
    if (m_editing) {
        c->setFillColorWithColor(tintColor());
        c->fillRect(CGRectMake(x + caretX, y, kCaretWidth, lineHeight));
    }
    c->restoreGState();
}
