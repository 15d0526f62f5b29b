// Paths: CGPath (a value over a private painter path; CGMutablePath is the same type) with the
// platform's free functions, and UIBezierPath (a path plus its stroke settings, drawing into
// the current context). Values; a path is used on one thread at a time.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

#include <memory>
#include <vector>

namespace gfx::detail {
struct PathData;
}

enum CGLineCap : int { kCGLineCapButt = 0, kCGLineCapRound = 1, kCGLineCapSquare = 2 };
enum CGLineJoin : int { kCGLineJoinMiter = 0, kCGLineJoinRound = 1, kCGLineJoinBevel = 2 };

class CGPath {
public:
    CGPath();
    CGPath(const CGPath& o);
    CGPath& operator=(const CGPath& o);
    CGPath(CGPath&&) noexcept;
    CGPath& operator=(CGPath&&) noexcept;
    ~CGPath();

    bool isEmpty() const;
    CGPoint currentPoint() const;
    // Angles in radians, 0 along +x, growing clockwise on screen; `clockwise` as seen on screen.
    void moveTo(CGPoint p);
    void lineTo(CGPoint p);
    void curveTo(CGPoint c1, CGPoint c2, CGPoint p);
    void quadTo(CGPoint c, CGPoint p);
    void arc(CGPoint centre, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    // The platform's tangent arc: a corner at `p1` towards `p2` rounded with `radius`.
    void arcToPoint(CGPoint p1, CGPoint p2, CGFloat radius);
    void addRect(CGRect r);
    void addEllipse(CGRect r);
    void addRoundedRect(CGRect r, CGFloat cornerWidth, CGFloat cornerHeight);
    void addPath(const CGPath& other);
    void close();
    void apply(const CGAffineTransform& t);
    bool containsPoint(CGPoint p, bool evenOdd = false) const;
    CGRect boundingBox() const;  // control points included, as the platform's bounding box
    CGFloat length() const;
    // The part of the path between the fractions `from` and `to` of its length (0..1).
    CGPath trimmed(CGFloat from, CGFloat to) const;

    const gfx::detail::PathData& data() const { return *m_d; }
    gfx::detail::PathData& data() { return *m_d; }

private:
    std::unique_ptr<gfx::detail::PathData> m_d;
};
using CGMutablePath = CGPath;
using CGPathRef = CGPath*;
using CGMutablePathRef = CGPath*;

// Free functions of the platform; a null transform pointer means identity.
CGPath CGPathCreateMutable();
void CGPathMoveToPoint(CGPath& path, const CGAffineTransform* t, CGFloat x, CGFloat y);
void CGPathAddLineToPoint(CGPath& path, const CGAffineTransform* t, CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(CGPath& path, const CGAffineTransform* t, CGFloat c1x, CGFloat c1y,
                           CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y);
void CGPathAddArc(CGPath& path, const CGAffineTransform* t, CGFloat x, CGFloat y, CGFloat r,
                  CGFloat startAngle, CGFloat endAngle, bool clockwise);
void CGPathAddRect(CGPath& path, const CGAffineTransform* t, CGRect r);
void CGPathAddEllipseInRect(CGPath& path, const CGAffineTransform* t, CGRect r);
void CGPathAddRoundedRect(CGPath& path, const CGAffineTransform* t, CGRect r, CGFloat cornerWidth,
                          CGFloat cornerHeight);
void CGPathCloseSubpath(CGPath& path);
bool CGPathContainsPoint(const CGPath& path, const CGAffineTransform* t, CGPoint p, bool eoFill);
CGRect CGPathGetBoundingBox(const CGPath& path);

enum UIRectCorner : unsigned {
    UIRectCornerTopLeft = 1,
    UIRectCornerTopRight = 2,
    UIRectCornerBottomLeft = 4,
    UIRectCornerBottomRight = 8,
    UIRectCornerAllCorners = 15,
};

class UIBezierPath : public NSObject {
public:
    static fnd::Ref<UIBezierPath> bezierPath();
    static fnd::Ref<UIBezierPath> bezierPathWithRect(CGRect r);
    static fnd::Ref<UIBezierPath> bezierPathWithOvalInRect(CGRect r);
    static fnd::Ref<UIBezierPath> bezierPathWithRoundedRectCornerRadius(CGRect r, CGFloat radius);
    static fnd::Ref<UIBezierPath> bezierPathWithRoundedRectByRoundingCornersCornerRadii(
        CGRect r, unsigned corners, CGSize radii);
    static fnd::Ref<UIBezierPath> bezierPathWithArcCenterRadiusStartAngleEndAngleClockwise(
        CGPoint centre, CGFloat radius, CGFloat start, CGFloat end, bool clockwise);

    void moveToPoint(CGPoint p) { m_path.moveTo(p); }
    void addLineToPoint(CGPoint p) { m_path.lineTo(p); }
    void addCurveToPointControlPoint1ControlPoint2(CGPoint p, CGPoint c1, CGPoint c2) {
        m_path.curveTo(c1, c2, p);
    }
    void addQuadCurveToPointControlPoint(CGPoint p, CGPoint c) { m_path.quadTo(c, p); }
    void addArcWithCenterRadiusStartAngleEndAngleClockwise(CGPoint c, CGFloat r, CGFloat s,
                                                           CGFloat e, bool clockwise) {
        m_path.arc(c, r, s, e, clockwise);
    }
    void closePath() { m_path.close(); }
    void applyTransform(const CGAffineTransform& t) { m_path.apply(t); }

    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat w) { m_lineWidth = w; }
    CGLineCap lineCapStyle() const { return m_cap; }
    void setLineCapStyle(CGLineCap c) { m_cap = c; }
    CGLineJoin lineJoinStyle() const { return m_join; }
    void setLineJoinStyle(CGLineJoin j) { m_join = j; }
    void setLineDashCountPhase(const CGFloat* pattern, NSInteger count, CGFloat phase);
    bool usesEvenOddFillRule() const { return m_evenOdd; }
    void setUsesEvenOddFillRule(bool v) { m_evenOdd = v; }

    // Into UIGraphicsGetCurrentContext(); nothing without one.
    void fill() const;
    void stroke() const;
    void addClip() const;
    bool containsPoint(CGPoint p) const { return m_path.containsPoint(p, m_evenOdd); }
    CGRect bounds() const { return m_path.boundingBox(); }
    const ::CGPath& CGPath() const { return m_path; }

private:
    ::CGPath m_path;
    CGFloat m_lineWidth = 1;
    CGLineCap m_cap = kCGLineCapButt;
    CGLineJoin m_join = kCGLineJoinMiter;
    std::vector<CGFloat> m_dash;
    CGFloat m_dashPhase = 0;
    bool m_evenOdd = false;
};
