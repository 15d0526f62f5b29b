#include "Platform/UIKit/Controls/UISlider.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/Context.h"

void UISlider::setValueAnimated(float v, bool) {
    m_value = std::isnan(v) ? m_min : std::clamp(v, m_min, std::max(m_min, m_max));
    setNeedsDisplay();
}

void UISlider::setMinimumValue(float v) {
    m_min = v;
    setValue(m_value);
}

void UISlider::setMaximumValue(float v) {
    m_max = v;
    setValue(m_value);
}

CGRect UISlider::thumbRect() const {
    const CGRect b = bounds();
    const float span = m_max - m_min;
    const CGFloat t = span > 0 ? (m_value - m_min) / span : 0;
    return {{t * (b.size.width - kThumbSide), (b.size.height - kThumbSide) / 2},
            {kThumbSide, kThumbSide}};
}

void UISlider::follow(const UITouchList& touches) {
    if (touches.empty() || !isEnabled()) return;
    const CGFloat usable = bounds().size.width - kThumbSide;
    if (usable <= 0) return;
    const CGFloat x = touches.front()->locationInView(this).x - kThumbSide / 2;
    const float v =
        m_min + static_cast<float>(std::clamp<CGFloat>(x / usable, 0, 1)) * (m_max - m_min);
    if (v == m_value) return;
    setValue(v);
    m_moved = true;
    if (m_continuous) sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) {
    UIControl::touchesBeganWithEvent(touches, event);
    m_moved = false;
    follow(touches);
}

void UISlider::touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) {
    UIControl::touchesMovedWithEvent(touches, event);
    follow(touches);
}

void UISlider::touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) {
    UIControl::touchesEndedWithEvent(touches, event);
    if (m_moved && !m_continuous) sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const CGRect b = bounds();
    const CGRect thumb = thumbRect();
    const CGFloat y = b.size.height / 2 - 1;
    auto done = uik::systemBlue();
    c->setFillColorWithColor(done.get());
    c->fillRect({{kThumbSide / 2, y}, {CGRectGetMidX(thumb) - kThumbSide / 2, 2}});
    auto rest = UIColor::colorWithWhiteAlpha(0.8, 1);
    c->setFillColorWithColor(rest.get());
    c->fillRect(
        {{CGRectGetMidX(thumb), y}, {b.size.width - kThumbSide / 2 - CGRectGetMidX(thumb), 2}});
    auto edge = UIColor::colorWithWhiteAlpha(0.7, 1);
    c->setFillColorWithColor(edge.get());
    c->fillEllipseInRect(thumb);
    auto white = UIColor::whiteColor();
    c->setFillColorWithColor(white.get());
    c->fillEllipseInRect(CGRectInset(thumb, 0.5, 0.5));
}
