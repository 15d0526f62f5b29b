#include "Library/LibOcCustom/NameLabel.h"

#include "Library/LibOcCustom/NameCut.h"

void NameLabel::setNeighbours(Neighbours neighbours) {
    m_neighbours = std::move(neighbours);
    setNeedsDisplay();
}

std::string NameLabel::shownTextIn(CGFloat width) const {
    const std::vector<std::string> others =
        m_neighbours ? m_neighbours() : std::vector<std::string>{};
    return oc::cutNameApart(text(), others, font(), width);
}

std::string NameLabel::shownText() const { return shownTextIn(bounds().size.width); }

void NameLabel::drawTextInRect(CGRect rect) {
    const std::string shown = shownTextIn(rect.size.width);
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c || shown == text()) return BaseLabel::drawTextInRect(rect);
    // The cut drawn in the label's own attributes; it fits, so nothing cuts it again.
    auto cut = fnd::make<NSAttributedString>();
    cut->initWithStringAttributes(shown, content()->attributesAtIndexEffectiveRange(0, nullptr));
    const gfx::TextLayout layout(*cut, rect.size.width, 1, NSLineBreakByClipping, textAlignment());
    c->saveGState();
    c->clipToRect(rect);
    layout.drawAtPoint(c, rect.origin);
    c->restoreGState();
}
