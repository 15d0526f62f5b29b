#include "Platform/UIKit/Controls/UIActivityIndicatorView.h"

#include <cmath>

#include "Platform/Graphics/Context.h"

namespace {
constexpr double kStepSeconds = 1.0 / 12;
constexpr CGFloat kLargeSide = 37, kSmallSide = 20;
}  // namespace

UIActivityIndicatorView::~UIActivityIndicatorView() {
    if (m_timer) m_timer->invalidate();
}

UIActivityIndicatorView* UIActivityIndicatorView::initWithActivityIndicatorStyle(
    UIActivityIndicatorViewStyle style) {
    const CGFloat side = style == UIActivityIndicatorViewStyleWhiteLarge ? kLargeSide : kSmallSide;
    initWithFrame({{0, 0}, {side, side}});
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    m_color =
        style == UIActivityIndicatorViewStyleGray ? UIColor::grayColor() : UIColor::whiteColor();
    setHidden(m_hidesWhenStopped);
    return this;
}

void UIActivityIndicatorView::startAnimating() {
    if (m_timer) return;
    setHidden(false);
    m_timer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        kStepSeconds, true, [weak = fnd::Weak<UIActivityIndicatorView>(this)](NSTimer*) {
            if (auto me = weak.lock()) {
                me->m_step = (me->m_step + 1) % kSpokes;
                me->setNeedsDisplay();
            }
        });
}

void UIActivityIndicatorView::stopAnimating() {
    if (!m_timer) return;
    m_timer->invalidate();
    m_timer = nullptr;
    if (m_hidesWhenStopped) setHidden(true);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool h) {
    m_hidesWhenStopped = h;
    if (!isAnimating()) setHidden(h);
}

void UIActivityIndicatorView::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const CGRect b = bounds();
    const CGFloat r = std::min(b.size.width, b.size.height) / 2;
    const CGPoint mid{CGRectGetMidX(b), CGRectGetMidY(b)};
    c->setLineWidth(std::max<CGFloat>(2, r / 5));
    c->setLineCap(kCGLineCapRound);
    for (int i = 0; i < kSpokes; ++i) {
        const double a = 2 * M_PI * i / kSpokes;
        const int age = (m_step - i + kSpokes) % kSpokes;
        auto colour = m_color->colorWithAlphaComponent(1.0 - 0.07 * age);
        c->setStrokeColorWithColor(colour.get());
        c->beginPath();
        c->moveToPoint(mid.x + std::cos(a) * r * 0.5, mid.y + std::sin(a) * r * 0.5);
        c->addLineToPoint(mid.x + std::cos(a) * r * 0.95, mid.y + std::sin(a) * r * 0.95);
        c->strokePath();
    }
}
