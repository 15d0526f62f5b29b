#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Controllers/PopoverOverlay_p.h"
#include "Platform/UIKit/Controllers/WindowLayers_p.h"
#include "Platform/UIKit/Core/CALayer.h"

namespace uik::detail {

namespace {
constexpr CGFloat kCornerRadius = 13;
}

void PopoverOverlay::setPanelColor(fnd::Ref<UIColor> c) {
    m_panelColor = std::move(c);
    if (m_panel) m_panel->setBackgroundColor(m_panelColor);
    setNeedsDisplay();
}

void PopoverOverlay::showIn(UIWindow* window, UIView* content, std::optional<CGRect> anchor,
                            CGSize size, unsigned permitted) {
    initWithFrame(window->bounds());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    setAccessibilityIdentifier("uik.popover");
    if (!m_panelColor) m_panelColor = UIColor::whiteColor();
    if (anchor) {
        m_placement = placePopover(*anchor, size, permitted, window->bounds());
        m_hasArrow = true;
    } else {
        const CGRect wb = window->bounds();
        m_placement.panel = {{(wb.size.width - size.width) / 2, (wb.size.height - size.height) / 2},
                             size};
        m_hasArrow = false;
    }
    m_panel = fnd::make<UIView>();
    m_panel->initWithFrame(m_placement.panel);
    m_panel->setBackgroundColor(m_panelColor);
    m_panel->layer()->setCornerRadius(kCornerRadius);
    m_panel->layer()->setMasksToBounds(true);
    auto edge = UIColor::colorWithWhiteAlpha(0.75, 1);
    m_panel->layer()->setBorderWidth(1);
    m_panel->layer()->setBorderColor(edge.get());
    m_panel->setClipsToBounds(true);
    content->setFrame({{0, 0}, m_placement.panel.size});
    content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                 UIViewAutoresizingFlexibleHeight);
    m_panel->addSubview(content);
    addSubview(m_panel.get());
    WindowLayers::popoverLayer(window)->addSubview(this);
}

UIView* PopoverOverlay::hitTestWithEvent(CGPoint p, UIEvent* event) {
    UIView* hit = UIView::hitTestWithEvent(p, event);
    if (hit != this) return hit;
    for (const auto& weak : m_passthrough) {
        auto v = weak.lock();
        if (!v || !v->window()) continue;
        const CGRect r = v->convertRectToView(v->bounds(), this);
        if (CGRectContainsPoint(r, p)) return nullptr;  // the touch goes to what lies below
    }
    return this;
}

void PopoverOverlay::touchesBeganWithEvent(const UITouchList&, UIEvent*) {
    fnd::Ref<PopoverOverlay> keep(this);
    auto handler = m_outside;  // the handler may clear ours while it runs
    if (handler) handler();
}

void PopoverOverlay::drawRect(CGRect) {
    if (!m_hasArrow) return;
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const PopoverPlacement& pl = m_placement;
    const CGRect p = pl.panel;
    const CGFloat h = kPopoverArrowHalfWidth;
    c->setFillColorWithColor(m_panelColor.get());
    c->beginPath();
    switch (pl.direction) {
        case UIPopoverArrowDirectionUp:
            c->moveToPoint(p.origin.x + pl.arrowOffset - h, p.origin.y);
            c->addLineToPoint(pl.arrowTip.x, pl.arrowTip.y);
            c->addLineToPoint(p.origin.x + pl.arrowOffset + h, p.origin.y);
            break;
        case UIPopoverArrowDirectionDown:
            c->moveToPoint(p.origin.x + pl.arrowOffset - h, CGRectGetMaxY(p));
            c->addLineToPoint(pl.arrowTip.x, pl.arrowTip.y);
            c->addLineToPoint(p.origin.x + pl.arrowOffset + h, CGRectGetMaxY(p));
            break;
        case UIPopoverArrowDirectionLeft:
            c->moveToPoint(p.origin.x, p.origin.y + pl.arrowOffset - h);
            c->addLineToPoint(pl.arrowTip.x, pl.arrowTip.y);
            c->addLineToPoint(p.origin.x, p.origin.y + pl.arrowOffset + h);
            break;
        default:
            c->moveToPoint(CGRectGetMaxX(p), p.origin.y + pl.arrowOffset - h);
            c->addLineToPoint(pl.arrowTip.x, pl.arrowTip.y);
            c->addLineToPoint(CGRectGetMaxX(p), p.origin.y + pl.arrowOffset + h);
            break;
    }
    c->closePath();
    c->fillPath();
}

}  // namespace uik::detail
