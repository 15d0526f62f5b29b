// The drawing canvas's geometry as plain functions: margins that centre a small page, scroll
// positions kept to the page (36 units of overscroll while dragging), the mapping between view
// and page coordinates, and the page stretching rules (eight handles, their hit zones, the
// proposed frame within the size limits, and the content offsets of a resize). Any thread.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Foundation/Geometry.h"

namespace wbcanvas {

inline constexpr int kDefaultWidth = 600, kDefaultHeight = 480;
inline constexpr int kMinWidth = 600, kMaxWidth = 1440;
inline constexpr int kMinHeight = 480, kMaxHeight = 900;
inline constexpr int kOverscroll = 36;
inline constexpr int kHandleSide = 18;
inline constexpr int kHandleZoneSide = 36;
inline constexpr int kHandleGap = 3;  // between the page's edge and a handle

// Stretch types: the handle being dragged.
enum StretchType : int {
    kStretchNone = 1,
    kStretchTopLeft,
    kStretchLeft,
    kStretchBottomLeft,
    kStretchBottom,
    kStretchBottomRight,
    kStretchRight,
    kStretchTopRight,
    kStretchTop,
};

struct PageSize {
    int width = 0, height = 0;
    bool operator==(const PageSize&) const = default;
};
struct Offset {
    int x = 0, y = 0;
    bool operator==(const Offset&) const = default;
};

// Per axis: (view − page) / 2 when the page is smaller than the view, else 0.
int MarginFor(int viewSize, int pageSize);
// Layout: a view smaller than the page keeps the scroll unless it would show past the far
// edge; a view that holds the page scrolls to 0.
int AdjustScroll(int scroll, int viewSize, int pageSize);
// Dragging by `delta` units: only an axis whose view (less the overscroll) is narrower than the
// page moves, held within −36 .. page − view + 36.
int DragScroll(int scroll, int delta, int viewSize, int pageSize);

// View point to page point: + scroll − margin.
CGPoint ViewToCanvas(CGPoint p, Offset scroll, Offset margin);
// Page rectangle to view: + margin − scroll.
CGRect CanvasToView(CGRect r, Offset scroll, Offset margin);
// View rectangle to page, cut to the page.
CGRect ViewRectToCanvas(CGRect r, Offset scroll, Offset margin, PageSize page);
// A clip rectangle raised to the origin and cut at the page.
CGRect ClampToPage(CGRect r, PageSize page);

// The eight handles in page coordinates, in stretch-type order (top-left first).
std::array<CGRect, 8> StretchHandles(PageSize page);
// The handle's 36 × 36 touch zone, grown away from the page.
CGRect HandleZone(CGRect handle, int stretchType);
// The handle under a page point; kStretchNone for none or for a canvas that never stretches.
int DecideStretchType(CGPoint p, PageSize page, bool stretchable);

// The page's proposed rectangle in view coordinates while a handle is dragged to `to`.
CGRect StretchFrame(int stretchType, CGPoint to, PageSize page, Offset scroll, Offset margin);

// Where the old content lands in a resized layer: cut from `source`, drawn at `destination`.
struct ResizeOffsets {
    Offset source, destination;
    bool operator==(const ResizeOffsets&) const = default;
};
ResizeOffsets StretchOffsets(int stretchType, PageSize from, PageSize to);

}  // namespace wbcanvas
