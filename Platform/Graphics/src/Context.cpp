// CGContext: the graphics state and path over a QPainter.
#include "Platform/Graphics/Context.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/Graphics/src/QtBridge_p.h"

using namespace gfx::detail;

namespace {

QPainter::CompositionMode compositionFor(CGBlendMode mode) {
    switch (mode) {
        case kCGBlendModeNormal:
            return QPainter::CompositionMode_SourceOver;
        case kCGBlendModeMultiply:
            return QPainter::CompositionMode_Multiply;
        case kCGBlendModeScreen:
            return QPainter::CompositionMode_Screen;
        case kCGBlendModeOverlay:
            return QPainter::CompositionMode_Overlay;
        case kCGBlendModeDarken:
            return QPainter::CompositionMode_Darken;
        case kCGBlendModeLighten:
            return QPainter::CompositionMode_Lighten;
        case kCGBlendModeColorDodge:
            return QPainter::CompositionMode_ColorDodge;
        case kCGBlendModeColorBurn:
            return QPainter::CompositionMode_ColorBurn;
        case kCGBlendModeSoftLight:
            return QPainter::CompositionMode_SoftLight;
        case kCGBlendModeHardLight:
            return QPainter::CompositionMode_HardLight;
        case kCGBlendModeDifference:
            return QPainter::CompositionMode_Difference;
        case kCGBlendModeExclusion:
            return QPainter::CompositionMode_Exclusion;
        case kCGBlendModeClear:
            return QPainter::CompositionMode_Clear;
        case kCGBlendModeCopy:
            return QPainter::CompositionMode_Source;
        case kCGBlendModeSourceIn:
            return QPainter::CompositionMode_SourceIn;
        case kCGBlendModeSourceOut:
            return QPainter::CompositionMode_SourceOut;
        case kCGBlendModeSourceAtop:
            return QPainter::CompositionMode_SourceAtop;
        case kCGBlendModeDestinationOver:
            return QPainter::CompositionMode_DestinationOver;
        case kCGBlendModeDestinationIn:
            return QPainter::CompositionMode_DestinationIn;
        case kCGBlendModeDestinationOut:
            return QPainter::CompositionMode_DestinationOut;
        case kCGBlendModeDestinationAtop:
            return QPainter::CompositionMode_DestinationAtop;
        case kCGBlendModeXOR:
            return QPainter::CompositionMode_Xor;
        case kCGBlendModePlusLighter:
            return QPainter::CompositionMode_Plus;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

bool blendSupported(CGBlendMode mode) {
    return (mode >= kCGBlendModeNormal && mode <= kCGBlendModeExclusion) ||
           (mode >= kCGBlendModeClear && mode <= kCGBlendModeXOR) ||
           mode == kCGBlendModePlusLighter;
}

QTransform painterTransform(const ContextData& d) { return toQ(d.state.ctm) * d.base; }

QPen penFor(const GState& s) {
    QPen pen(s.stroke);
    pen.setWidthF(s.lineWidth);
    pen.setCapStyle(s.cap == kCGLineCapRound    ? Qt::RoundCap
                    : s.cap == kCGLineCapSquare ? Qt::SquareCap
                                                : Qt::FlatCap);
    pen.setJoinStyle(s.join == kCGLineJoinRound   ? Qt::RoundJoin
                     : s.join == kCGLineJoinBevel ? Qt::BevelJoin
                                                  : Qt::MiterJoin);
    // Qt's miter limit is in half line widths, the platform's in line widths.
    pen.setMiterLimit(s.miterLimit * 2);
    if (!s.dash.empty() && s.lineWidth > 0) {
        QList<qreal> pattern;
        for (CGFloat v : s.dash) pattern.append(std::max(v, 0.0) / s.lineWidth);
        if (pattern.size() % 2) pattern.append(pattern);  // an odd list repeats, as on the platform
        pen.setDashPattern(pattern);
        pen.setDashOffset(s.dashPhase / s.lineWidth);
    }
    return pen;
}

QRectF toQRect(CGRect r) {
    r = CGRectStandardize(r);
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

}  // namespace

namespace gfx::detail {

QPainter* preparedPainter(CGContext* c) {
    ContextData& d = c->data();
    if (!d.painter || !d.painter->isActive()) return nullptr;
    QPainter* p = d.painter;
    p->setTransform(painterTransform(d));
    p->setOpacity(std::clamp(d.state.alpha, 0.0, 1.0));
    p->setCompositionMode(compositionFor(d.state.blend));
    p->setRenderHint(QPainter::Antialiasing, d.state.antialias && d.state.allowsAntialias);
    p->setRenderHint(QPainter::SmoothPixmapTransform,
                     d.state.interpolation != kCGInterpolationNone);
    return p;
}

fnd::Ref<CGContext> makePainterContext(QPainter* painter, const QTransform& base,
                                       const QRectF& deviceRect) {
    auto d = std::make_unique<ContextData>();
    d->painter = painter;
    d->base = base;
    d->deviceRect = deviceRect;
    return fnd::Ref<CGContext>(new CGContext(std::move(d)));
}

}  // namespace gfx::detail

CGContext::CGContext(std::unique_ptr<ContextData> d) : m_d(std::move(d)) {}

CGContext::~CGContext() {
    if (m_d->ownedPainter && m_d->ownedPainter->isActive()) m_d->ownedPainter->end();
}

void CGContext::saveGState() {
    m_d->saved.push_back(m_d->state);
    if (m_d->painter) m_d->painter->save();
}

void CGContext::restoreGState() {
    if (m_d->saved.empty()) {
        fnd::diag(fnd::DiagLevel::Warning, "ui", "restoreGState without a saved state");
        return;
    }
    m_d->state = m_d->saved.back();
    m_d->saved.pop_back();
    if (m_d->painter) m_d->painter->restore();
}

void CGContext::translateCTM(CGFloat tx, CGFloat ty) {
    concatCTM(CGAffineTransformMakeTranslation(tx, ty));
}
void CGContext::scaleCTM(CGFloat sx, CGFloat sy) { concatCTM(CGAffineTransformMakeScale(sx, sy)); }
void CGContext::rotateCTM(CGFloat angle) { concatCTM(CGAffineTransformMakeRotation(angle)); }
void CGContext::concatCTM(const CGAffineTransform& t) {
    m_d->state.ctm = CGAffineTransformConcat(t, m_d->state.ctm);
}
CGAffineTransform CGContext::getCTM() const { return m_d->state.ctm; }

void CGContext::setShouldAntialias(bool on) { m_d->state.antialias = on; }
void CGContext::setAllowsAntialiasing(bool on) { m_d->state.allowsAntialias = on; }
void CGContext::setInterpolationQuality(CGInterpolationQuality q) { m_d->state.interpolation = q; }

void CGContext::setStrokeColorWithColor(const UIColor* c) { m_d->state.stroke = toQColor(c); }
void CGContext::setFillColorWithColor(const UIColor* c) {
    m_d->state.fill = toQColor(c);
    m_d->state.fillPattern = (c && c->patternImage()) ? toQBrush(c) : QBrush();
}
void CGContext::setRGBStrokeColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    m_d->state.stroke = toQColor(r, g, b, a);
}
void CGContext::setRGBFillColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    m_d->state.fill = toQColor(r, g, b, a);
    m_d->state.fillPattern = QBrush();
}
void CGContext::setAlpha(CGFloat a) { m_d->state.alpha = a; }
void CGContext::setLineWidth(CGFloat w) { m_d->state.lineWidth = std::max(w, 0.0); }
void CGContext::setLineCap(CGLineCap cap) { m_d->state.cap = cap; }
void CGContext::setLineJoin(CGLineJoin join) { m_d->state.join = join; }
void CGContext::setMiterLimit(CGFloat limit) { m_d->state.miterLimit = limit; }
void CGContext::setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths) {
    m_d->state.dash = lengths;
    m_d->state.dashPhase = phase;
}
void CGContext::setBlendMode(CGBlendMode mode) {
    if (!blendSupported(mode)) {
        fnd::diag(fnd::DiagLevel::Warning, "ui", "blend mode %d drawn as normal",
                  static_cast<int>(mode));
        mode = kCGBlendModeNormal;
    }
    m_d->state.blend = mode;
}

// Path building: points go through the CTM as they are added.

void CGContext::beginPath() { m_d->path = QPainterPath(); }
void CGContext::moveToPoint(CGFloat x, CGFloat y) {
    m_d->path.moveTo(toQ(m_d->state.ctm).map(QPointF(x, y)));
}
void CGContext::addLineToPoint(CGFloat x, CGFloat y) {
    const QPointF p = toQ(m_d->state.ctm).map(QPointF(x, y));
    if (m_d->path.elementCount() == 0) m_d->path.moveTo(p);
    m_d->path.lineTo(p);
}
void CGContext::addLines(const std::vector<CGPoint>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            moveToPoint(points[i].x, points[i].y);
        } else {
            addLineToPoint(points[i].x, points[i].y);
        }
    }
}
void CGContext::addCurveToPoint(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x,
                                CGFloat y) {
    const QTransform t = toQ(m_d->state.ctm);
    if (m_d->path.elementCount() == 0) m_d->path.moveTo(t.map(QPointF(c1x, c1y)));
    m_d->path.cubicTo(t.map(QPointF(c1x, c1y)), t.map(QPointF(c2x, c2y)), t.map(QPointF(x, y)));
}
void CGContext::addQuadCurveToPoint(CGFloat cx, CGFloat cy, CGFloat x, CGFloat y) {
    const QTransform t = toQ(m_d->state.ctm);
    if (m_d->path.elementCount() == 0) m_d->path.moveTo(t.map(QPointF(cx, cy)));
    m_d->path.quadTo(t.map(QPointF(cx, cy)), t.map(QPointF(x, y)));
}
void CGContext::addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat a0, CGFloat a1,
                       bool clockwise) {
    gfx::detail::addArc(m_d->path, toQ(m_d->state.ctm), {x, y}, radius, a0, a1, clockwise);
}
void CGContext::addArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius) {
    gfx::detail::addArcToPoint(m_d->path, toQ(m_d->state.ctm), {x1, y1}, {x2, y2}, radius);
}
void CGContext::addRect(CGRect r) {
    QPainterPath p;
    p.addRect(toQRect(r));
    m_d->path.addPath(toQ(m_d->state.ctm).map(p));
}
void CGContext::addRects(const std::vector<CGRect>& rects) {
    for (const CGRect& r : rects) addRect(r);
}
void CGContext::addEllipseInRect(CGRect r) {
    QPainterPath p;
    p.addEllipse(toQRect(r));
    m_d->path.addPath(toQ(m_d->state.ctm).map(p));
}
void CGContext::addPath(const CGPath& path) {
    m_d->path.addPath(toQ(m_d->state.ctm).map(path.data().path));
}
void CGContext::closePath() { m_d->path.closeSubpath(); }
bool CGContext::isPathEmpty() const { return m_d->path.elementCount() == 0; }

CGRect CGContext::getPathBoundingBox() const {
    if (isPathEmpty()) return CGRectNull;
    const QRectF b = toQ(m_d->state.ctm).inverted().map(m_d->path).controlPointRect();
    return CGRectMake(b.x(), b.y(), b.width(), b.height());
}

bool CGContext::pathContainsPoint(CGPoint p, CGPathDrawingMode mode) const {
    QPainterPath path = m_d->path;
    path.setFillRule(mode == kCGPathEOFill || mode == kCGPathEOFillStroke ? Qt::OddEvenFill
                                                                          : Qt::WindingFill);
    return path.contains(toQ(m_d->state.ctm).map(QPointF(p.x, p.y)));
}

// Painting.

void CGContext::paintPath(bool fill, bool evenOdd, bool stroke) {
    QPainterPath devicePath = std::exchange(m_d->path, QPainterPath());
    QPainter* p = preparedPainter(this);
    bool invertible = false;
    const QTransform inverse = toQ(m_d->state.ctm).inverted(&invertible);
    if (!p || !invertible || devicePath.elementCount() == 0) return;
    // Back to user space so the CTM in force now scales the line width and the pattern.
    QPainterPath user = inverse.map(devicePath);
    if (fill) {
        user.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        const GState& s = m_d->state;
        p->fillPath(user, s.fillPattern.style() != Qt::NoBrush ? s.fillPattern : QBrush(s.fill));
    }
    if (stroke) p->strokePath(user, penFor(m_d->state));
}

void CGContext::strokePath() { paintPath(false, false, true); }
void CGContext::fillPath() { paintPath(true, false, false); }
void CGContext::eoFillPath() { paintPath(true, true, false); }
void CGContext::drawPath(CGPathDrawingMode mode) {
    switch (mode) {
        case kCGPathFill:
            paintPath(true, false, false);
            break;
        case kCGPathEOFill:
            paintPath(true, true, false);
            break;
        case kCGPathStroke:
            paintPath(false, false, true);
            break;
        case kCGPathFillStroke:
            paintPath(true, false, true);
            break;
        case kCGPathEOFillStroke:
            paintPath(true, true, true);
            break;
    }
}

void CGContext::fillRect(CGRect r) {
    beginPath();
    addRect(r);
    fillPath();
}
void CGContext::fillRects(const std::vector<CGRect>& rects) {
    beginPath();
    addRects(rects);
    fillPath();
}
void CGContext::strokeRect(CGRect r) {
    beginPath();
    addRect(r);
    strokePath();
}
void CGContext::strokeRectWithWidth(CGRect r, CGFloat width) {
    saveGState();
    setLineWidth(width);
    strokeRect(r);
    restoreGState();
}
void CGContext::fillEllipseInRect(CGRect r) {
    beginPath();
    addEllipseInRect(r);
    fillPath();
}
void CGContext::strokeEllipseInRect(CGRect r) {
    beginPath();
    addEllipseInRect(r);
    strokePath();
}
void CGContext::strokeLineSegments(const std::vector<CGPoint>& points) {
    beginPath();
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        moveToPoint(points[i].x, points[i].y);
        addLineToPoint(points[i + 1].x, points[i + 1].y);
    }
    strokePath();
}

void CGContext::clearRect(CGRect r) {
    QPainter* p = preparedPainter(this);
    if (!p) return;
    p->setCompositionMode(QPainter::CompositionMode_Clear);
    p->setOpacity(1);
    p->fillRect(toQRect(r), Qt::transparent);
    p->setCompositionMode(compositionFor(m_d->state.blend));
}

// Clipping.

void CGContext::clip() {
    QPainterPath devicePath = std::exchange(m_d->path, QPainterPath());
    QPainter* p = preparedPainter(this);
    if (!p) return;
    p->setTransform(m_d->base);
    devicePath.setFillRule(Qt::WindingFill);
    p->setClipPath(devicePath, Qt::IntersectClip);
}
void CGContext::eoClip() {
    QPainterPath devicePath = std::exchange(m_d->path, QPainterPath());
    QPainter* p = preparedPainter(this);
    if (!p) return;
    p->setTransform(m_d->base);
    devicePath.setFillRule(Qt::OddEvenFill);
    p->setClipPath(devicePath, Qt::IntersectClip);
}
void CGContext::clipToRect(CGRect r) {
    QPainter* p = preparedPainter(this);
    if (p) p->setClipRect(toQRect(r), Qt::IntersectClip);
}
void CGContext::clipToRects(const std::vector<CGRect>& rects) {
    QPainterPath saved = std::exchange(m_d->path, QPainterPath());
    addRects(rects);
    clip();
    m_d->path = saved;
}

CGRect CGContext::getClipBoundingBox() const {
    QPainter* p = preparedPainter(const_cast<CGContext*>(this));
    QRectF r;
    if (p && p->hasClipping()) {
        r = p->clipBoundingRect();
    } else {
        r = painterTransform(*m_d).inverted().mapRect(m_d->deviceRect);
    }
    return CGRectMake(r.x(), r.y(), r.width(), r.height());
}

// Gradients.

namespace {

template <class G>
void setStops(G& g, const CGGradient* gradient) {
    for (const auto& s : gradient->stops()) {
        g.setColorAt(std::clamp(s.location, 0.0, 1.0), toQColor(s.r, s.g, s.b, s.a));
    }
    g.setSpread(QGradient::PadSpread);
}

constexpr double kFar = 1e5;  // "the whole clip" for the unbounded sides of a gradient

}  // namespace

void CGContext::drawLinearGradient(const CGGradient* g, CGPoint start, CGPoint end,
                                   unsigned options) {
    QPainter* p = preparedPainter(this);
    if (!p || !g || g->stops().empty()) return;
    QLinearGradient lg(start.x, start.y, end.x, end.y);
    setStops(lg, g);
    // The band between the two ends, extended on the sides the options allow.
    const double dx = end.x - start.x, dy = end.y - start.y, len = std::hypot(dx, dy);
    QPainterPath area;
    if (len == 0) return;
    const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    const double from = (options & kCGGradientDrawsBeforeStartLocation) ? -kFar : 0;
    const double to = (options & kCGGradientDrawsAfterEndLocation) ? len + kFar : len;
    auto at = [&](double along, double across) {
        return QPointF(start.x + ux * along + nx * across, start.y + uy * along + ny * across);
    };
    area.moveTo(at(from, -kFar));
    area.lineTo(at(to, -kFar));
    area.lineTo(at(to, kFar));
    area.lineTo(at(from, kFar));
    area.closeSubpath();
    p->fillPath(area, QBrush(lg));
}

void CGContext::drawRadialGradient(const CGGradient* g, CGPoint c0, CGFloat r0, CGPoint c1,
                                   CGFloat r1, unsigned options) {
    QPainter* p = preparedPainter(this);
    if (!p || !g || g->stops().empty()) return;
    QRadialGradient rg(QPointF(c1.x, c1.y), r1, QPointF(c0.x, c0.y), r0);
    setStops(rg, g);
    QPainterPath area;
    if (options & kCGGradientDrawsAfterEndLocation) {
        area.addRect(QRectF(c1.x - kFar, c1.y - kFar, 2 * kFar, 2 * kFar));
    } else {
        area.addEllipse(QPointF(c1.x, c1.y), r1, r1);
    }
    if (!(options & kCGGradientDrawsBeforeStartLocation) && r0 > 0) {
        QPainterPath inner;
        inner.addEllipse(QPointF(c0.x, c0.y), r0, r0);
        area = area.subtracted(inner);
    }
    p->fillPath(area, QBrush(rg));
}

// Images and layers.

void CGContext::drawImage(CGRect rect, const CGImage* image) {
    QPainter* p = preparedPainter(this);
    if (!p || !image) return;
    const QImage view = storedView(image);
    const QRectF r = toQRect(rect);
    // One image pixel to one device pixel needs no filtering; smoothing would blur a flip.
    const QTransform device = p->transform();
    if (r.width() == static_cast<double>(image->width()) &&
        r.height() == static_cast<double>(image->height()) && device.m12() == 0 &&
        device.m21() == 0 && std::fabs(device.m11()) == 1 && std::fabs(device.m22()) == 1) {
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    if (image->rowOrder() == RowOrder::BottomUp) {
        // Buffer row 0 is the bottom of the picture: draw through a flip so it shows upright.
        p->translate(r.left(), r.bottom());
        p->scale(1, -1);
        p->drawImage(QRectF(0, 0, r.width(), r.height()), view);
    } else {
        p->drawImage(r, view);
    }
}

void CGContext::drawTiledImage(CGRect tile, const CGImage* image) {
    QPainter* p = preparedPainter(this);
    if (!p || !image || tile.size.width <= 0 || tile.size.height <= 0) return;
    QBrush brush(uprightImage(image));
    QTransform bt;
    bt.translate(tile.origin.x, tile.origin.y);
    bt.scale(tile.size.width / static_cast<double>(image->width()),
             tile.size.height / static_cast<double>(image->height()));
    brush.setTransform(bt);
    const CGRect clipBox = getClipBoundingBox();
    p = preparedPainter(this);
    p->fillRect(toQRect(clipBox), brush);
}

void CGContext::drawLayerAtPoint(CGPoint pt, const CGLayer* layer) {
    if (!layer) return;
    drawLayerInRect(CGRectMake(pt.x, pt.y, layer->getSize().width, layer->getSize().height), layer);
}

void CGContext::drawLayerInRect(CGRect r, const CGLayer* layer) {
    QPainter* p = preparedPainter(this);
    if (!p || !layer || layer->getContext() == this) return;
    p->drawImage(toQRect(r), layer->getContext()->data().image);
}
