#include "Library/LibShGraphics/ShSignShapes.h"

#include <algorithm>
#include <numbers>

namespace {

struct DragBox {
    float left, right, top, bottom;
};

// The rectangle of the list's entries N and N + 1, as floats.
DragBox boxOf(const std::vector<CGPoint>& points, size_t n) {
    const CGPoint a = points[n], b = points[n + 1];
    return {static_cast<float>(std::min(a.x, b.x)), static_cast<float>(std::max(a.x, b.x)),
            static_cast<float>(std::min(a.y, b.y)), static_cast<float>(std::max(a.y, b.y))};
}

constexpr double kDegree = std::numbers::pi / 180;
// The round bubble's corner radius as a share of its box's smaller side.
constexpr double kBubbleCornerShare = 0.125;
// How far above the tail's base the ellipse bubble's mask reaches.
constexpr CGFloat kTailMaskRise = 5;

}  // namespace

void ShITriangle::NormalizeGraphData(std::vector<CGPoint>& points) const {
    if (points.size() < 5) return;
    const DragBox r = boxOf(points, 3);
    points[0] = {(r.left + r.right) / 2, r.top};
    points[1] = {r.left, r.bottom};
    points[2] = {r.right, r.bottom};
}

void ShLTriangle::NormalizeGraphData(std::vector<CGPoint>& points) const {
    if (points.size() < 5) return;
    const CGPoint a = points[3], b = points[4];
    points[0] = a;
    points[1] = b;
    points[2] = {a.x, b.y};
}

void ShDiamond::NormalizeGraphData(std::vector<CGPoint>& points) const {
    if (points.size() < 6) return;
    const DragBox r = boxOf(points, 4);
    const float midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    points[0] = {r.left, midY};
    points[1] = {midX, r.top};
    points[2] = {r.right, midY};
    points[3] = {midX, r.bottom};
}

void ShRoundRectLabel::drawClipRect(CGContext* c, CGRect) {
    const std::vector<CGPoint> p = pointsToDraw(false);
    if (p.size() < 5) return;
    const CGFloat l = shg::toInt(p[0].x), t = shg::toInt(p[0].y);
    const CGFloat r = shg::toInt(p[4].x), b = shg::toInt(p[4].y);
    const CGFloat m = std::min(shg::toInt((r - l) * kBubbleCornerShare),
                               shg::toInt((b - t) * kBubbleCornerShare));
    strokeFigure(c, [&] {
        c->addArc(l + m, t + m, m, 180 * kDegree, 270 * kDegree, true);
        c->addLineToPoint(r - m, t);
        c->addArc(r - m, t + m, m, 270 * kDegree, 360 * kDegree, true);
        c->addLineToPoint(r, b - m);
        c->addArc(r - m, b - m, m, 0, 90 * kDegree, true);
        // The tail's base points are not cut to whole numbers like the box.
        c->addLineToPoint(p[3].x, p[3].y);
        c->addLineToPoint(p[2].x, p[2].y);
        c->addLineToPoint(p[1].x, p[1].y);
        c->addLineToPoint(l + m, b);
        c->addArc(l + m, b - m, m, 90 * kDegree, 180 * kDegree, true);
        c->addLineToPoint(l, t + m);
    });
}

void ShEllipseLabel::drawClipRect(CGContext* c, CGRect) {
    const std::vector<CGPoint> p = pointsToDraw(false);
    if (p.size() < 5) return;
    const CGFloat w = mnWidth;
    const CGRect oval = makeCGRectSecondPoint(p[0], p[4]);
    strokeFigure(c, [&] {
        // The ellipse with the tail's base masked out, then the tail as an open path.
        c->saveGState();
        c->addRect(c->getClipBoundingBox());
        c->addLines({p[1],
                     {(p[1].x + p[3].x) / 2, p[1].y - kTailMaskRise},
                     p[3],
                     {p[2].x + w, p[2].y - w},
                     p[1]});
        c->eoClip();
        c->strokeEllipseInRect(oval);
        c->restoreGState();
        c->addLines({p[1], p[2], p[3]});
    });
}

void ShCloudLabel::drawClipRect(CGContext* c, CGRect) {
    const std::vector<CGPoint> p = pointsToDraw(false);
    if (p.size() < 8) return;
    strokeFigure(c, [&] {
        for (size_t i = 0; i < 8; i += 2)
            c->addEllipseInRect(makeCGRectSecondPoint(p[i], p[i + 1]));
    });
}
