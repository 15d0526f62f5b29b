// UILabel: text drawn through the text layout engine, centred vertically in its bounds.
// Main thread only.
#pragma once

#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Core/UIView.h"

class UILabel : public UIView {
public:
    UILabel();
    const std::string& text() const { return m_text; }
    void setText(const std::string& t);
    NSAttributedString* attributedText() const { return m_attributed.get(); }
    void setAttributedText(fnd::Ref<NSAttributedString> t);
    UIFont* font() const { return m_font.get(); }
    void setFont(fnd::Ref<UIFont> f);
    UIColor* textColor() const { return m_textColor.get(); }
    void setTextColor(fnd::Ref<UIColor> c);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment a);
    NSInteger numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(NSInteger n);
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode m);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool a);
    CGFloat minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(CGFloat f) { m_minimumScaleFactor = f; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool h);
    UIColor* highlightedTextColor() const { return m_highlightedTextColor.get(); }
    void setHighlightedTextColor(fnd::Ref<UIColor> c) { m_highlightedTextColor = std::move(c); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool e);

    virtual CGRect textRectForBoundsLimitedToNumberOfLines(CGRect bounds, NSInteger lines) const;
    virtual void drawTextInRect(CGRect rect);
    void drawRect(CGRect dirty) override;
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

protected:
    // The text as drawn: the attributed text, or the plain text with the label's attributes.
    fnd::Ref<NSAttributedString> content() const;
    // The font size that fits the width when adjustsFontSizeToFitWidth is on.
    CGFloat fittedFontSize(CGFloat width) const;

private:
    std::string m_text;
    fnd::Ref<NSAttributedString> m_attributed;
    fnd::Ref<UIFont> m_font = UIFont::systemFontOfSize(17);
    fnd::Ref<UIColor> m_textColor = UIColor::blackColor();
    fnd::Ref<UIColor> m_highlightedTextColor;
    NSTextAlignment m_alignment = NSTextAlignmentNatural;
    NSInteger m_numberOfLines = 1;
    NSLineBreakMode m_lineBreakMode = NSLineBreakByTruncatingTail;
    bool m_adjustsFontSize = false, m_highlighted = false, m_enabled = true;
    CGFloat m_minimumScaleFactor = 0;
};
