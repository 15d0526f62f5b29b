#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Controllers/PopoverOverlay_p.h"
#include "Platform/UIKit/Controllers/WindowLayers_p.h"
#include "Platform/UIKit/Core/CALayer.h"

namespace uik::detail {

namespace {
constexpr CGFloat kCornerRadius = 13;
constexpr CGFloat kEdgeWidth = 1;
constexpr CGFloat kEdgeWhite = 0.6;
}  // namespace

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
    m_size = size;
    m_permitted = permitted;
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
    m_panel->setClipsToBounds(true);
    content->setFrame({{0, 0}, m_placement.panel.size});
    content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                 UIViewAutoresizingFlexibleHeight);
    m_panel->addSubview(content);
    addSubview(m_panel.get());
    WindowLayers::popoverLayer(window)->addSubview(this);
}

void PopoverOverlay::layoutSubviews() {
    UIView::layoutSubviews();
    UIWindow* shownIn = window();
    if (!shownIn || !m_panel) return;
    const CGRect wb = shownIn->bounds();
    if (!m_hasArrow) {
        m_placement.panel = {
            {(wb.size.width - m_size.width) / 2, (wb.size.height - m_size.height) / 2}, m_size};
    } else {
        const auto anchor = m_anchorView.lock();
        if (!anchor || anchor->window() != shownIn) return;
        m_placement =
            placePopover(anchor->convertRectToView(m_anchorRect, nullptr), m_size, m_permitted, wb);
    }
    m_panel->setFrame(m_placement.panel);
    setNeedsDisplay();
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

bool PopoverOverlay::accessibilityPerformEscape() {
    fnd::Ref<PopoverOverlay> keep(this);
    auto handler = m_outside;
    if (handler) handler();
    return true;
}

namespace {

void addRoundedRect(CGContext* c, CGRect r, CGFloat radius) {
    const CGFloat l = r.origin.x, t = r.origin.y, rt = CGRectGetMaxX(r), b = CGRectGetMaxY(r);
    c->moveToPoint(l + radius, t);
    c->addArcToPoint(rt, t, rt, b, radius);
    c->addArcToPoint(rt, b, l, b, radius);
    c->addArcToPoint(l, b, l, t, radius);
    c->addArcToPoint(l, t, rt, t, radius);
    c->closePath();
}

// The arrow's triangle, its base `grow` wider on each side and its tip `grow` further out.
void addArrow(CGContext* c, const PopoverPlacement& pl, CGFloat grow, CGFloat baseInset) {
    const CGRect p = pl.panel;
    const CGFloat h = kPopoverArrowHalfWidth + grow;
    const CGFloat off = pl.arrowOffset;
    switch (pl.direction) {
        case UIPopoverArrowDirectionUp:
            c->moveToPoint(p.origin.x + off - h, p.origin.y + baseInset);
            c->addLineToPoint(pl.arrowTip.x, pl.arrowTip.y - grow);
            c->addLineToPoint(p.origin.x + off + h, p.origin.y + baseInset);
            break;
        case UIPopoverArrowDirectionDown:
            c->moveToPoint(p.origin.x + off - h, CGRectGetMaxY(p) - baseInset);
            c->addLineToPoint(pl.arrowTip.x, pl.arrowTip.y + grow);
            c->addLineToPoint(p.origin.x + off + h, CGRectGetMaxY(p) - baseInset);
            break;
        case UIPopoverArrowDirectionLeft:
            c->moveToPoint(p.origin.x + baseInset, p.origin.y + off - h);
            c->addLineToPoint(pl.arrowTip.x - grow, pl.arrowTip.y);
            c->addLineToPoint(p.origin.x + baseInset, p.origin.y + off + h);
            break;
        default:
            c->moveToPoint(CGRectGetMaxX(p) - baseInset, p.origin.y + off - h);
            c->addLineToPoint(pl.arrowTip.x + grow, pl.arrowTip.y);
            c->addLineToPoint(CGRectGetMaxX(p) - baseInset, p.origin.y + off + h);
            break;
    }
    c->closePath();
}

}  // namespace

void PopoverOverlay::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    // The frame: an edge just outside the panel and its arrow, which the panel's content (drawn
    // over it) would otherwise hide, so a white popover stands out on a light screen.
    auto edge = UIColor::colorWithWhiteAlpha(kEdgeWhite, 1);
    c->setFillColorWithColor(edge.get());
    c->beginPath();
    addRoundedRect(c, CGRectInset(m_placement.panel, -kEdgeWidth, -kEdgeWidth),
                   kCornerRadius + kEdgeWidth);
    c->fillPath();
    if (!m_hasArrow) return;
    c->beginPath();
    addArrow(c, m_placement, kEdgeWidth * 1.5, 0);
    c->fillPath();
    c->setFillColorWithColor(m_panelColor.get());
    c->beginPath();
    addArrow(c, m_placement, 0, kEdgeWidth);
    c->fillPath();
}

}  // namespace uik::detail
