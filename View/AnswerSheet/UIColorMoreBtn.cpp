#include "View/AnswerSheet/UIColorMoreBtn.h"

#include "Platform/Graphics/Context.h"

void UIColorMoreBtn::setColor(fnd::Ref<UIColor> colour) {
    m_pUIColor = std::move(colour);
    setNeedsDisplay();
}

void UIColorMoreBtn::drawRect(CGRect rect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const CGRect swatch = CGRectInset(rect, 10, 10);
    if (m_pUIColor) {
        c->setFillColorWithColor(m_pUIColor.get());
        c->fillRect(swatch);
    }
    c->setStrokeColorWithColor(UIColor::lightGrayColor().get());
    c->setLineWidth(1);
    c->strokeRect(swatch);
}
