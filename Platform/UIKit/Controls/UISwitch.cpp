#include "Platform/UIKit/Controls/UISwitch.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Path.h"

namespace {
constexpr CGFloat kKnobInset = 2;
}

UIView* UISwitch::initWithFrame(CGRect frame) {
    UIControl::initWithFrame({frame.origin, kSize});
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    m_onTint = UIColor::colorWithRedGreenBlueAlpha(76 / 255.0, 217 / 255.0, 100 / 255.0, 1);
    addActionForControlEvents(
        [](UIControl* c) {
            auto* s = static_cast<UISwitch*>(c);
            s->setOnAnimated(!s->isOn(), true);
            s->sendActionsForControlEvents(UIControlEventValueChanged);
        },
        UIControlEventTouchUpInside);
    return this;
}

void UISwitch::setOnAnimated(bool on, bool) {
    m_on = on;
    setNeedsDisplay();
}

void UISwitch::setOnTintColor(fnd::Ref<UIColor> c) {
    m_onTint = std::move(c);
    setNeedsDisplay();
}

void UISwitch::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const CGRect b = bounds();
    auto track = m_on ? m_onTint : UIColor::colorWithWhiteAlpha(0.9, 1);
    c->setFillColorWithColor(track.get());
    UIBezierPath::bezierPathWithRoundedRectCornerRadius(b, b.size.height / 2)->fill();
    const CGFloat d = b.size.height - 2 * kKnobInset;
    const CGFloat x = m_on ? b.size.width - d - kKnobInset : kKnobInset;
    auto knob = UIColor::whiteColor();
    c->setFillColorWithColor(knob.get());
    c->fillEllipseInRect({{x, kKnobInset}, {d, d}});
}
