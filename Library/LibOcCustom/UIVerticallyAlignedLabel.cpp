#include "Library/LibOcCustom/UIVerticallyAlignedLabel.h"

void UIVerticallyAlignedLabel::setVerticalAlignment(int32_t alignment) {
    m_verticalAlignment = alignment;
    setNeedsDisplay();
}

CGRect UIVerticallyAlignedLabel::textRectForBoundsLimitedToNumberOfLines(CGRect bounds,
                                                                         NSInteger lines) const {
    CGRect r = UILabel::textRectForBoundsLimitedToNumberOfLines(bounds, lines);
    switch (m_verticalAlignment) {
        case VerticalAlignmentTop:
            r.origin.y = bounds.origin.y;
            break;
        case VerticalAlignmentBottom:
            r.origin.y = bounds.origin.y + bounds.size.height - r.size.height;
            break;
        default:
            r.origin.y = bounds.origin.y + (bounds.size.height - r.size.height) / 2;
            break;
    }
    return r;
}

void UIVerticallyAlignedLabel::drawTextInRect(CGRect rect) {
    const CGRect text = textRectForBoundsLimitedToNumberOfLines(rect, numberOfLines());
    // The full width keeps centred and right-aligned text where the label's alignment puts it.
    UILabel::drawTextInRect(
        CGRectMake(rect.origin.x, text.origin.y, rect.size.width, text.size.height));
}

void UIVerticallyAlignedLabel::drawRect(CGRect) {
    // The platform label would centre the text first; the whole bounds go to our placement.
    drawTextInRect(bounds());
}
