#include "Platform/UIKit/Extras/ColorWheelView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/Context.h"

namespace uik {

namespace {
constexpr int kHueSteps = 72;
constexpr int kRings = 12;
constexpr int kBarSteps = 32;

// h, s, v in 0..1.
fnd::Ref<UIColor> fromHsv(CGFloat h, CGFloat s, CGFloat v) {
    const CGFloat x = std::fmod(h, 1.0) * 6;
    const int i = static_cast<int>(std::floor(x)) % 6;
    const CGFloat f = x - std::floor(x), p = v * (1 - s), q = v * (1 - s * f),
                  t = v * (1 - s * (1 - f));
    const CGFloat rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return UIColor::colorWithRedGreenBlueAlpha(rgb[i][0], rgb[i][1], rgb[i][2], 1);
}
}  // namespace

CGRect ColorWheelView::discRect() const {
    const CGRect b = bounds();
    const CGFloat side =
        std::max<CGFloat>(0, std::min(b.size.height, b.size.width - kBarWidth - kGap));
    return {{0, (b.size.height - side) / 2}, {side, side}};
}

CGRect ColorWheelView::barRect() const {
    const CGRect b = bounds();
    return {{b.size.width - kBarWidth, 0}, {kBarWidth, b.size.height}};
}

void ColorWheelView::setColor(fnd::Ref<UIColor> c) {
    if (!c) return;
    const CGFloat r = c->red(), g = c->green(), b = c->blue();
    const CGFloat mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    m_brightness = mx;
    m_saturation = mx > 0 ? d / mx : 0;
    if (d > 0) {
        CGFloat h = mx == r   ? std::fmod((g - b) / d, 6.0)
                    : mx == g ? (b - r) / d + 2
                              : (r - g) / d + 4;
        if (h < 0) h += 6;
        m_hue = h / 6;
    }
    m_color = std::move(c);
    setNeedsDisplay();
}

void ColorWheelView::update() {
    m_color = fromHsv(m_hue, m_saturation, m_brightness);
    setNeedsDisplay();
    if (m_onChange) m_onChange(m_color.get());
}

void ColorWheelView::track(CGPoint p) {
    if (m_tracking == Part::Disc) {
        const CGRect d = discRect();
        const CGFloat r = d.size.width / 2;
        if (r <= 0) return;
        const CGFloat dx = p.x - CGRectGetMidX(d), dy = p.y - CGRectGetMidY(d);
        m_saturation = std::min<CGFloat>(1, std::hypot(dx, dy) / r);
        CGFloat a = std::atan2(dy, dx) / (2 * M_PI);
        m_hue = a < 0 ? a + 1 : a;
    } else if (m_tracking == Part::Bar) {
        const CGRect b = barRect();
        if (b.size.height <= 0) return;
        m_brightness = std::clamp<CGFloat>(1 - (p.y - b.origin.y) / b.size.height, 0, 1);
    } else {
        return;
    }
    update();
}

void ColorWheelView::touchesBeganWithEvent(const UITouchList& touches, UIEvent*) {
    if (touches.empty()) return;
    const CGPoint p = touches.front()->locationInView(this);
    const CGRect d = discRect();
    if (std::hypot(p.x - CGRectGetMidX(d), p.y - CGRectGetMidY(d)) <= d.size.width / 2)
        m_tracking = Part::Disc;
    else if (CGRectContainsPoint(barRect(), p))
        m_tracking = Part::Bar;
    track(p);
}

void ColorWheelView::touchesMovedWithEvent(const UITouchList& touches, UIEvent*) {
    if (!touches.empty()) track(touches.front()->locationInView(this));
}

void ColorWheelView::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const CGRect d = discRect();
    const CGFloat r = d.size.width / 2;
    const CGPoint mid{CGRectGetMidX(d), CGRectGetMidY(d)};
    // Rings from the rim inwards, each a fan of hue wedges.
    for (int ring = kRings; ring >= 1; --ring) {
        const CGFloat rr = r * ring / kRings;
        for (int i = 0; i < kHueSteps; ++i) {
            const CGFloat a0 = 2 * M_PI * i / kHueSteps, a1 = 2 * M_PI * (i + 1) / kHueSteps;
            auto colour = fromHsv(static_cast<CGFloat>(i) / kHueSteps,
                                  static_cast<CGFloat>(ring) / kRings, m_brightness);
            c->setFillColorWithColor(colour.get());
            c->beginPath();
            c->moveToPoint(mid.x, mid.y);
            c->addArc(mid.x, mid.y, rr, a0, a1, true);  // the short way in y-down space
            c->closePath();
            c->fillPath();
        }
    }
    const CGRect bar = barRect();
    for (int i = 0; i < kBarSteps; ++i) {
        auto colour = fromHsv(m_hue, m_saturation, 1 - static_cast<CGFloat>(i) / kBarSteps);
        c->setFillColorWithColor(colour.get());
        const CGFloat h = bar.size.height / kBarSteps;
        c->fillRect({{bar.origin.x, bar.origin.y + i * h}, {bar.size.width, h + 0.5}});
    }
}

}  // namespace uik
