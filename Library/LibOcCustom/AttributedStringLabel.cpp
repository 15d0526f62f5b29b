#include "Library/LibOcCustom/AttributedStringLabel.h"

#include "Platform/Graphics/Text.h"

void AttributedStringLabel::setText(fnd::Ref<NSAttributedString> text) {
    m_text = std::move(text);
    setNeedsDisplay();
}

// The text is laid out top-down into the whole rectangle; the layer's context already has
// its origin at the top left, so no flip is needed.
void AttributedStringLabel::drawRect(CGRect rect) {
    UIView::drawRect(rect);
    if (m_text) m_text->drawInRect(rect);
}
