#include "Platform/UIKit/Controls/UILabel.h"

#include <cmath>

UILabel::UILabel() {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void UILabel::setText(const std::string& t) {
    m_text = t;
    m_attributed = nullptr;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}
void UILabel::setAttributedText(fnd::Ref<NSAttributedString> t) {
    m_attributed = std::move(t);
    m_text = m_attributed ? m_attributed->string() : std::string();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}
void UILabel::setFont(fnd::Ref<UIFont> f) {
    m_font = f ? std::move(f) : UIFont::systemFontOfSize(17);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}
void UILabel::setTextColor(fnd::Ref<UIColor> c) {
    m_textColor = c ? std::move(c) : UIColor::blackColor();
    setNeedsDisplay();
}
void UILabel::setTextAlignment(NSTextAlignment a) {
    m_alignment = a;
    setNeedsDisplay();
}
void UILabel::setNumberOfLines(NSInteger n) {
    m_numberOfLines = std::max<NSInteger>(n, 0);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}
void UILabel::setLineBreakMode(NSLineBreakMode m) {
    m_lineBreakMode = m;
    setNeedsDisplay();
}
void UILabel::setAdjustsFontSizeToFitWidth(bool a) {
    m_adjustsFontSize = a;
    setNeedsDisplay();
}
void UILabel::setHighlighted(bool h) {
    m_highlighted = h;
    setNeedsDisplay();
}
void UILabel::setEnabled(bool e) {
    m_enabled = e;
    setNeedsDisplay();
}

CGFloat UILabel::fittedFontSize(CGFloat width) const {
    const CGFloat size = m_font->pointSize();
    if (!m_adjustsFontSize || m_attributed || m_numberOfLines != 1 || width <= 0) return size;
    const CGFloat natural = gfx::sizeWithFont(m_text, m_font.get()).width;
    if (natural <= width) return size;
    const CGFloat floor = m_minimumScaleFactor > 0 ? size * m_minimumScaleFactor : size * 0.5;
    return std::max(floor, size * width / natural);
}

fnd::Ref<NSAttributedString> UILabel::content() const {
    if (m_attributed) return m_attributed;
    UIColor* colour = m_textColor.get();
    if (m_highlighted && m_highlightedTextColor) colour = m_highlightedTextColor.get();
    fnd::Ref<UIColor> dimmed;
    if (!m_enabled) {
        dimmed = colour->colorWithAlphaComponent(colour->alpha() * 0.5);
        colour = dimmed.get();
    }
    auto s = fnd::make<NSAttributedString>();
    s->initWithStringAttributes(
        m_text, {{NSFontAttributeName,
                  fnd::Value(m_font->fontWithSize(fittedFontSize(bounds().size.width)))},
                 {NSForegroundColorAttributeName, fnd::Value(colour)}});
    return s;
}

CGRect UILabel::textRectForBoundsLimitedToNumberOfLines(CGRect b, NSInteger lines) const {
    gfx::TextLayout layout(*content(), b.size.width, static_cast<int>(lines), m_lineBreakMode,
                           m_alignment);
    CGFloat height = 0;
    for (size_t i = 0; i < layout.lineCount(); ++i) {
        if (i > 0 && layout.lineBottom(i) > b.size.height) break;  // only whole lines that fit
        height = layout.lineBottom(i);
    }
    return CGRectMake(b.origin.x, b.origin.y, std::min(layout.usedRect().size.width, b.size.width),
                      height);
}

void UILabel::drawTextInRect(CGRect rect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c || m_text.empty()) return;
    gfx::TextLayout layout(*content(), rect.size.width, static_cast<int>(m_numberOfLines),
                           m_lineBreakMode, m_alignment);
    c->saveGState();
    c->clipToRect(rect);
    layout.drawAtPoint(c, rect.origin);
    c->restoreGState();
}

void UILabel::drawRect(CGRect) {
    const CGRect b = bounds();
    CGRect text = textRectForBoundsLimitedToNumberOfLines(b, m_numberOfLines);
    // Centred vertically; the layout aligns horizontally across the whole width.
    text = CGRectMake(b.origin.x, b.origin.y + (b.size.height - text.size.height) / 2, b.size.width,
                      text.size.height);
    drawTextInRect(text);
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    if (m_text.empty()) return {0, 0};
    const CGFloat width = (m_numberOfLines == 1 || size.width <= 0) ? 0 : size.width;
    gfx::TextLayout layout(*content(), width, static_cast<int>(m_numberOfLines), m_lineBreakMode,
                           NSTextAlignmentLeft);
    return {std::ceil(layout.usedRect().size.width), std::ceil(layout.height())};
}

CGSize UILabel::intrinsicContentSize() const { return sizeThatFits({0, 0}); }
