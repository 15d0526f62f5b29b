#include "Platform/Graphics/Path.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/src/QtBridge_p.h"

using gfx::detail::PathData;
using gfx::detail::toQ;

CGPath::CGPath() : m_d(std::make_unique<PathData>()) {}
CGPath::CGPath(const CGPath& o) : m_d(std::make_unique<PathData>(*o.m_d)) {}
CGPath& CGPath::operator=(const CGPath& o) {
    if (this != &o) *m_d = *o.m_d;
    return *this;
}
CGPath::CGPath(CGPath&& o) noexcept : m_d(std::make_unique<PathData>()) { m_d.swap(o.m_d); }
CGPath& CGPath::operator=(CGPath&& o) noexcept {
    m_d.swap(o.m_d);
    return *this;
}
CGPath::~CGPath() = default;

bool CGPath::isEmpty() const { return m_d->path.elementCount() == 0; }
CGPoint CGPath::currentPoint() const {
    const QPointF p = m_d->path.currentPosition();
    return {p.x(), p.y()};
}
void CGPath::moveTo(CGPoint p) { m_d->path.moveTo(p.x, p.y); }
void CGPath::lineTo(CGPoint p) {
    if (isEmpty()) m_d->path.moveTo(p.x, p.y);  // the platform starts a subpath here too
    m_d->path.lineTo(p.x, p.y);
}
void CGPath::curveTo(CGPoint c1, CGPoint c2, CGPoint p) {
    if (isEmpty()) m_d->path.moveTo(c1.x, c1.y);
    m_d->path.cubicTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
}
void CGPath::quadTo(CGPoint c, CGPoint p) {
    if (isEmpty()) m_d->path.moveTo(c.x, c.y);
    m_d->path.quadTo(c.x, c.y, p.x, p.y);
}
void CGPath::arc(CGPoint centre, CGFloat radius, CGFloat a0, CGFloat a1, bool clockwise) {
    gfx::detail::addArc(m_d->path, QTransform(), centre, radius, a0, a1, clockwise);
}
void CGPath::arcToPoint(CGPoint p1, CGPoint p2, CGFloat radius) {
    gfx::detail::addArcToPoint(m_d->path, QTransform(), p1, p2, radius);
}
void CGPath::addRect(CGRect r) {
    r = CGRectStandardize(r);
    m_d->path.addRect(r.origin.x, r.origin.y, r.size.width, r.size.height);
}
void CGPath::addEllipse(CGRect r) {
    r = CGRectStandardize(r);
    m_d->path.addEllipse(r.origin.x, r.origin.y, r.size.width, r.size.height);
}
void CGPath::addRoundedRect(CGRect r, CGFloat cw, CGFloat ch) {
    r = CGRectStandardize(r);
    m_d->path.addRoundedRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height), cw, ch);
}
void CGPath::addPath(const CGPath& other) { m_d->path.addPath(other.m_d->path); }
void CGPath::close() { m_d->path.closeSubpath(); }
void CGPath::apply(const CGAffineTransform& t) { m_d->path = toQ(t).map(m_d->path); }

bool CGPath::containsPoint(CGPoint p, bool evenOdd) const {
    QPainterPath copy = m_d->path;
    copy.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return copy.contains(QPointF(p.x, p.y));
}

CGRect CGPath::boundingBox() const {
    if (isEmpty()) return CGRectNull;
    const QRectF b = m_d->path.controlPointRect();
    return CGRectMake(b.x(), b.y(), b.width(), b.height());
}

namespace {
CGPoint mapped(const CGAffineTransform* t, CGFloat x, CGFloat y) {
    return t ? CGPointApplyAffineTransform({x, y}, *t) : CGPoint{x, y};
}
}  // namespace

CGPath CGPathCreateMutable() { return CGPath(); }
void CGPathMoveToPoint(CGPath& path, const CGAffineTransform* t, CGFloat x, CGFloat y) {
    path.moveTo(mapped(t, x, y));
}
void CGPathAddLineToPoint(CGPath& path, const CGAffineTransform* t, CGFloat x, CGFloat y) {
    path.lineTo(mapped(t, x, y));
}
void CGPathAddCurveToPoint(CGPath& path, const CGAffineTransform* t, CGFloat c1x, CGFloat c1y,
                           CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y) {
    path.curveTo(mapped(t, c1x, c1y), mapped(t, c2x, c2y), mapped(t, x, y));
}
void CGPathAddArc(CGPath& path, const CGAffineTransform* t, CGFloat x, CGFloat y, CGFloat r,
                  CGFloat a0, CGFloat a1, bool clockwise) {
    gfx::detail::addArc(path.data().path, t ? toQ(*t) : QTransform(), {x, y}, r, a0, a1, clockwise);
}
void CGPathAddRect(CGPath& path, const CGAffineTransform* t, CGRect r) {
    CGPath piece;
    piece.addRect(r);
    if (t) piece.apply(*t);
    path.addPath(piece);
}
void CGPathAddEllipseInRect(CGPath& path, const CGAffineTransform* t, CGRect r) {
    CGPath piece;
    piece.addEllipse(r);
    if (t) piece.apply(*t);
    path.addPath(piece);
}
void CGPathAddRoundedRect(CGPath& path, const CGAffineTransform* t, CGRect r, CGFloat cw,
                          CGFloat ch) {
    CGPath piece;
    piece.addRoundedRect(r, cw, ch);
    if (t) piece.apply(*t);
    path.addPath(piece);
}
void CGPathCloseSubpath(CGPath& path) { path.close(); }
bool CGPathContainsPoint(const CGPath& path, const CGAffineTransform* t, CGPoint p, bool eoFill) {
    if (!t) return path.containsPoint(p, eoFill);
    CGPath copy = path;
    copy.apply(*t);
    return copy.containsPoint(p, eoFill);
}
CGRect CGPathGetBoundingBox(const CGPath& path) { return path.boundingBox(); }

// UIBezierPath

fnd::Ref<UIBezierPath> UIBezierPath::bezierPath() { return fnd::make<UIBezierPath>(); }

fnd::Ref<UIBezierPath> UIBezierPath::bezierPathWithRect(CGRect r) {
    auto p = bezierPath();
    p->m_path.addRect(r);
    return p;
}
fnd::Ref<UIBezierPath> UIBezierPath::bezierPathWithOvalInRect(CGRect r) {
    auto p = bezierPath();
    p->m_path.addEllipse(r);
    return p;
}
fnd::Ref<UIBezierPath> UIBezierPath::bezierPathWithRoundedRectCornerRadius(CGRect r,
                                                                           CGFloat radius) {
    return bezierPathWithRoundedRectByRoundingCornersCornerRadii(r, UIRectCornerAllCorners,
                                                                 {radius, radius});
}

fnd::Ref<UIBezierPath> UIBezierPath::bezierPathWithRoundedRectByRoundingCornersCornerRadii(
    CGRect r, unsigned corners, CGSize radii) {
    auto p = bezierPath();
    r = CGRectStandardize(r);
    const CGFloat rx = std::clamp(radii.width, 0.0, r.size.width / 2);
    const CGFloat ry = std::clamp(radii.height, 0.0, r.size.height / 2);
    const CGFloat x0 = r.origin.x, y0 = r.origin.y;
    const CGFloat x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    QPainterPath& q = p->m_path.data().path;
    auto corner = [&](unsigned which) { return (corners & which) != 0 && rx > 0 && ry > 0; };
    // Clockwise on screen from the top-left corner's end.
    q.moveTo(x0 + (corner(UIRectCornerTopLeft) ? rx : 0), y0);
    q.lineTo(x1 - (corner(UIRectCornerTopRight) ? rx : 0), y0);
    if (corner(UIRectCornerTopRight)) q.arcTo(QRectF(x1 - 2 * rx, y0, 2 * rx, 2 * ry), 90, -90);
    q.lineTo(x1, y1 - (corner(UIRectCornerBottomRight) ? ry : 0));
    if (corner(UIRectCornerBottomRight))
        q.arcTo(QRectF(x1 - 2 * rx, y1 - 2 * ry, 2 * rx, 2 * ry), 0, -90);
    q.lineTo(x0 + (corner(UIRectCornerBottomLeft) ? rx : 0), y1);
    if (corner(UIRectCornerBottomLeft)) q.arcTo(QRectF(x0, y1 - 2 * ry, 2 * rx, 2 * ry), 270, -90);
    q.lineTo(x0, y0 + (corner(UIRectCornerTopLeft) ? ry : 0));
    if (corner(UIRectCornerTopLeft)) q.arcTo(QRectF(x0, y0, 2 * rx, 2 * ry), 180, -90);
    q.closeSubpath();
    return p;
}

fnd::Ref<UIBezierPath> UIBezierPath::bezierPathWithArcCenterRadiusStartAngleEndAngleClockwise(
    CGPoint centre, CGFloat radius, CGFloat start, CGFloat end, bool clockwise) {
    auto p = bezierPath();
    p->m_path.arc(centre, radius, start, end, clockwise);
    return p;
}

void UIBezierPath::setLineDashCountPhase(const CGFloat* pattern, NSInteger count, CGFloat phase) {
    m_dash.clear();
    if (pattern && count > 0) m_dash.assign(pattern, pattern + count);
    m_dashPhase = phase;
}

void UIBezierPath::fill() const {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    c->saveGState();
    c->beginPath();
    c->addPath(m_path);
    if (m_evenOdd) {
        c->eoFillPath();
    } else {
        c->fillPath();
    }
    c->restoreGState();
}

void UIBezierPath::stroke() const {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    c->saveGState();
    c->setLineWidth(m_lineWidth);
    c->setLineCap(m_cap);
    c->setLineJoin(m_join);
    c->setLineDash(m_dashPhase, m_dash);
    c->beginPath();
    c->addPath(m_path);
    c->strokePath();
    c->restoreGState();
}

void UIBezierPath::addClip() const {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    c->beginPath();
    c->addPath(m_path);
    if (m_evenOdd) {
        c->eoClip();
    } else {
        c->clip();
    }
}
