#include "View/Whiteboard/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace wbcanvas {

int MarginFor(int viewSize, int pageSize) {
    return pageSize < viewSize ? (viewSize - pageSize) / 2 : 0;
}

int AdjustScroll(int scroll, int viewSize, int pageSize) {
    if (viewSize >= pageSize) return 0;
    return viewSize + scroll >= pageSize ? pageSize - viewSize : scroll;
}

int DragScroll(int scroll, int delta, int viewSize, int pageSize) {
    if (viewSize - kOverscroll >= pageSize) return scroll;
    return std::clamp(scroll - delta, -kOverscroll, pageSize - viewSize + kOverscroll);
}

CGPoint ViewToCanvas(CGPoint p, Offset scroll, Offset margin) {
    return {p.x + scroll.x - margin.x, p.y + scroll.y - margin.y};
}

CGRect CanvasToView(CGRect r, Offset scroll, Offset margin) {
    return CGRectOffset(r, margin.x - scroll.x, margin.y - scroll.y);
}

CGRect ClampToPage(CGRect r, PageSize page) {
    const double left = std::max(0.0, r.origin.x), top = std::max(0.0, r.origin.y);
    const double right = std::min<double>(page.width, r.origin.x + r.size.width);
    const double bottom = std::min<double>(page.height, r.origin.y + r.size.height);
    if (right <= left || bottom <= top) return CGRectZero;
    return CGRectMake(left, top, right - left, bottom - top);
}

CGRect ViewRectToCanvas(CGRect r, Offset scroll, Offset margin, PageSize page) {
    return ClampToPage(CGRectOffset(r, scroll.x - margin.x, scroll.y - margin.y), page);
}

std::array<CGRect, 8> StretchHandles(PageSize page) {
    const int w2 = page.width / 2, h2 = page.height / 2;
    const int near = -kHandleSide - kHandleGap;
    const int farX = 2 * w2 + kHandleGap, farY = 2 * h2 + kHandleGap;
    const int midX = w2 - kHandleSide / 2, midY = h2 - kHandleSide / 2;
    const CGPoint corners[8] = {{double(near), double(near)}, {double(near), double(midY)},
                                {double(near), double(farY)}, {double(midX), double(farY)},
                                {double(farX), double(farY)}, {double(farX), double(midY)},
                                {double(farX), double(near)}, {double(midX), double(near)}};
    std::array<CGRect, 8> out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = CGRectMake(corners[i].x, corners[i].y, kHandleSide, kHandleSide);
    return out;
}

CGRect HandleZone(CGRect handle, int stretchType) {
    static constexpr Offset kGrow[8] = {{-18, -18}, {-18, -9}, {-18, 0}, {-9, 0},
                                        {0, 0},     {0, -9},   {0, -18}, {-9, -18}};
    if (stretchType < kStretchTopLeft || stretchType > kStretchTop) return handle;
    const Offset g = kGrow[stretchType - kStretchTopLeft];
    return CGRectMake(handle.origin.x + g.x, handle.origin.y + g.y, kHandleZoneSide,
                      kHandleZoneSide);
}

int DecideStretchType(CGPoint p, PageSize page, bool stretchable) {
    if (!stretchable) return kStretchNone;
    const auto handles = StretchHandles(page);
    for (int i = 0; i < 8; ++i) {
        if (CGRectContainsPoint(HandleZone(handles[i], kStretchTopLeft + i), p))
            return kStretchTopLeft + i;
    }
    return kStretchNone;
}

namespace {

bool MovesLeft(int t) {
    return t == kStretchTopLeft || t == kStretchLeft || t == kStretchBottomLeft;
}
bool MovesRight(int t) {
    return t == kStretchBottomRight || t == kStretchRight || t == kStretchTopRight;
}
bool MovesTop(int t) { return t == kStretchTopLeft || t == kStretchTopRight || t == kStretchTop; }
bool MovesBottom(int t) {
    return t == kStretchBottomLeft || t == kStretchBottom || t == kStretchBottomRight;
}

// One axis of the frame: the near and far edges, held within the limits by the edge moved.
void HoldAxis(int& nearEdge, int& farEdge, int oldNear, int minSide, int maxSide) {
    const int side = farEdge - nearEdge;
    if (side < minSide) {
        if (nearEdge > oldNear)
            nearEdge = farEdge - minSide;
        else
            farEdge = nearEdge + minSide;
    } else if (side > maxSide) {
        if (nearEdge < oldNear)
            nearEdge = farEdge - maxSide;
        else
            farEdge = nearEdge + maxSide;
    }
}

}  // namespace

CGRect StretchFrame(int stretchType, CGPoint to, PageSize page, Offset scroll, Offset margin) {
    const int oldLeft = margin.x - scroll.x, oldTop = margin.y - scroll.y;
    int left = oldLeft, top = oldTop;
    int right = left + page.width, bottom = top + page.height;
    const int x = static_cast<int>(to.x), y = static_cast<int>(to.y);
    if (MovesLeft(stretchType)) left = x;
    if (MovesRight(stretchType)) right = x;
    if (MovesTop(stretchType)) top = y;
    if (MovesBottom(stretchType)) bottom = y;
    HoldAxis(left, right, oldLeft, kMinWidth, kMaxWidth);
    HoldAxis(top, bottom, oldTop, kMinHeight, kMaxHeight);
    return CGRectMake(left, top, right - left, bottom - top);
}

ResizeOffsets StretchOffsets(int stretchType, PageSize from, PageSize to) {
    ResizeOffsets o;
    const bool horizontal = MovesLeft(stretchType) || stretchType == kStretchTop;
    const bool vertical = stretchType == kStretchTopLeft || stretchType == kStretchLeft ||
                          stretchType == kStretchTop || stretchType == kStretchTopRight;
    if (horizontal) {
        if (to.width > from.width) o.destination.x = to.width - from.width;
        if (to.width < from.width) o.source.x = from.width - to.width;
    }
    if (vertical) {
        if (to.height > from.height) o.destination.y = to.height - from.height;
        if (to.height < from.height) o.source.y = from.height - to.height;
    }
    return o;
}

}  // namespace wbcanvas
