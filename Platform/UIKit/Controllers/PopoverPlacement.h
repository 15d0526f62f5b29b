// Where a popover's panel goes: the permitted arrow directions are tried in the order Up,
// Down, Left, Right (Up puts the panel below the anchor); the first whose panel fits inside
// the area wins, else the one with the most room, with the content shortened to it. The panel
// is centred on the anchor across the arrow's axis, then clamped into the area; the arrow
// points at the anchor's middle and keeps 20 pt from the panel's corners. Pure geometry.
#pragma once

#include "Platform/Foundation/Geometry.h"

enum UIPopoverArrowDirection : unsigned {
    UIPopoverArrowDirectionUp = 1,
    UIPopoverArrowDirectionDown = 2,
    UIPopoverArrowDirectionLeft = 4,
    UIPopoverArrowDirectionRight = 8,
    UIPopoverArrowDirectionAny = 15,
    UIPopoverArrowDirectionUnknown = 0xFFFFFFFFu,
};

namespace uik {

struct PopoverPlacement {
    CGRect panel;                       // window coordinates
    UIPopoverArrowDirection direction;  // where the arrow points from the panel
    CGPoint arrowTip;                   // on the anchor's edge
    CGFloat arrowOffset;                // the arrow's middle along the panel's edge, from its start
};

inline constexpr CGFloat kPopoverArrowHeight = 13;
inline constexpr CGFloat kPopoverArrowHalfWidth = 13;
inline constexpr CGFloat kPopoverCornerClearance = 20;
inline constexpr CGFloat kPopoverMargin = 10;

// `window` is the window's bounds; the area is it less the margins and the status bar.
PopoverPlacement placePopover(CGRect anchor, CGSize content, unsigned permitted, CGRect window,
                              CGFloat statusBarHeight = 20);

}  // namespace uik
