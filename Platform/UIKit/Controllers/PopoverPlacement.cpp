#include "Platform/UIKit/Controllers/PopoverPlacement.h"

#include <algorithm>
#include <array>

namespace uik {

namespace {
struct Candidate {
    UIPopoverArrowDirection dir;
    CGFloat room;  // length available along the arrow's axis for the panel
};

CGFloat clampTo(CGFloat v, CGFloat lo, CGFloat hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }
}  // namespace

PopoverPlacement placePopover(CGRect anchor, CGSize content, unsigned permitted, CGRect window,
                              CGFloat statusBarHeight) {
    const CGRect area{
        {window.origin.x + kPopoverMargin, window.origin.y + statusBarHeight + kPopoverMargin},
        {window.size.width - 2 * kPopoverMargin,
         window.size.height - statusBarHeight - 2 * kPopoverMargin}};
    if ((permitted & UIPopoverArrowDirectionAny) == 0) permitted = UIPopoverArrowDirectionAny;
    const std::array<Candidate, 4> all{{
        {UIPopoverArrowDirectionUp,
         CGRectGetMaxY(area) - CGRectGetMaxY(anchor) - kPopoverArrowHeight},
        {UIPopoverArrowDirectionDown,
         CGRectGetMinY(anchor) - CGRectGetMinY(area) - kPopoverArrowHeight},
        {UIPopoverArrowDirectionLeft,
         CGRectGetMaxX(area) - CGRectGetMaxX(anchor) - kPopoverArrowHeight},
        {UIPopoverArrowDirectionRight,
         CGRectGetMinX(anchor) - CGRectGetMinX(area) - kPopoverArrowHeight},
    }};
    auto needed = [&](UIPopoverArrowDirection d) {
        return (d == UIPopoverArrowDirectionUp || d == UIPopoverArrowDirectionDown) ? content.height
                                                                                    : content.width;
    };
    const Candidate* pick = nullptr;
    const Candidate* roomiest = nullptr;
    for (const Candidate& c : all) {
        if (!(permitted & c.dir)) continue;
        if (!pick && c.room >= needed(c.dir)) pick = &c;
        if (!roomiest || c.room > roomiest->room) roomiest = &c;
    }
    CGSize size = content;
    if (!pick) {
        pick = roomiest;
        const CGFloat room = std::max<CGFloat>(0, pick->room);
        if (pick->dir == UIPopoverArrowDirectionUp || pick->dir == UIPopoverArrowDirectionDown)
            size.height = std::min(size.height, room);
        else
            size.width = std::min(size.width, room);
    }
    size.width = std::min(size.width, area.size.width);
    size.height = std::min(size.height, area.size.height);

    PopoverPlacement out{};
    out.direction = pick->dir;
    const CGPoint mid{CGRectGetMidX(anchor), CGRectGetMidY(anchor)};
    CGRect p{{0, 0}, size};
    const bool vertical =
        pick->dir == UIPopoverArrowDirectionUp || pick->dir == UIPopoverArrowDirectionDown;
    if (vertical) {
        p.origin.x =
            clampTo(mid.x - size.width / 2, CGRectGetMinX(area), CGRectGetMaxX(area) - size.width);
        if (pick->dir == UIPopoverArrowDirectionUp) {
            p.origin.y = CGRectGetMaxY(anchor) + kPopoverArrowHeight;
            out.arrowTip = {mid.x, CGRectGetMaxY(anchor)};
        } else {
            p.origin.y = CGRectGetMinY(anchor) - kPopoverArrowHeight - size.height;
            out.arrowTip = {mid.x, CGRectGetMinY(anchor)};
        }
        const CGFloat lo = kPopoverCornerClearance + kPopoverArrowHalfWidth;
        out.arrowOffset = clampTo(mid.x - p.origin.x, lo, size.width - lo);
    } else {
        p.origin.y = clampTo(mid.y - size.height / 2, CGRectGetMinY(area),
                             CGRectGetMaxY(area) - size.height);
        if (pick->dir == UIPopoverArrowDirectionLeft) {
            p.origin.x = CGRectGetMaxX(anchor) + kPopoverArrowHeight;
            out.arrowTip = {CGRectGetMaxX(anchor), mid.y};
        } else {
            p.origin.x = CGRectGetMinX(anchor) - kPopoverArrowHeight - size.width;
            out.arrowTip = {CGRectGetMinX(anchor), mid.y};
        }
        const CGFloat lo = kPopoverCornerClearance + kPopoverArrowHalfWidth;
        out.arrowOffset = clampTo(mid.y - p.origin.y, lo, size.height - lo);
    }
    out.panel = p;
    return out;
}

}  // namespace uik
