#include "Platform/UIKit/Controls/UIProgressView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/Context.h"

UIProgressView* UIProgressView::initWithProgressViewStyle(UIProgressViewStyle) {
    initWithFrame({{0, 0}, {150, kBarHeight}});
    setOpaque(false);
    return this;
}

void UIProgressView::setProgressAnimated(float p, bool) {
    m_progress = std::isnan(p) ? 0.f : std::clamp(p, 0.f, 1.f);
    setNeedsDisplay();
}

void UIProgressView::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    // The bar takes the view's whole height; kBarHeight is only the height it is made with.
    const CGRect b = bounds();
    auto track = m_track ? m_track : UIColor::colorWithWhiteAlpha(0.85, 1);
    c->setFillColorWithColor(track.get());
    c->fillRect(b);
    auto tint = m_tint ? m_tint : uik::systemBlue();
    c->setFillColorWithColor(tint.get());
    c->fillRect({b.origin, {b.size.width * m_progress, b.size.height}});
}
