#include "View/AnswerSheet/UILineWidthBtn.h"

#include "Platform/Graphics/Context.h"
#include "View/AnswerSheet/UILineWidth.h"

void UILineWidthBtn::setLineIndex(int32_t index) {
    _iLineIndex = index;
    setNeedsDisplay();
}

int32_t UILineWidthBtn::getLineWidth() const {
    return UILineWidth::lineWidthWithIndex(_iLineIndex);
}

void UILineWidthBtn::drawRect(CGRect rect) {
    struct Bar {
        CGFloat top, height;
    };
    static constexpr Bar kBars[] = {{12, 2}, {17, 3}, {23, 4}, {30, 6}};
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    c->setRGBStrokeColor(0, 0, 0, 1);
    c->setRGBFillColor(0, 0, 0, 1);
    c->setLineWidth(1);
    for (int32_t i = 0; i < UILineWidth::kButtons; ++i) {
        const Bar& bar = kBars[i];
        const CGRect r{{rect.origin.x + 10, rect.origin.y + bar.top},
                       {rect.size.width - 20, bar.height}};
        c->strokeRect(r);
        if (i + 1 == _iLineIndex) c->fillRect(r);
    }
}
