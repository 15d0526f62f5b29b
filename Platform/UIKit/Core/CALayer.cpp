#include "Platform/UIKit/Core/CALayer.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/src/QtBridge_p.h"
#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"

namespace {
fnd::Ref<UIColor> keep(const UIColor* c) { return fnd::Ref<UIColor>(const_cast<UIColor*>(c)); }
}  // namespace

void CALayer::changed() const {
    const CALayer* top = this;
    while (top->m_superlayer) top = top->m_superlayer;
    if (top->m_view) {
        top->m_view->setNeedsDisplay();
        uik::detail::ViewAccess::updateMask(top->m_view);
    }
}

void CALayer::setCornerRadius(CGFloat r) {
    m_cornerRadius = std::max(r, 0.0);
    changed();
}
void CALayer::setBorderWidth(CGFloat w) {
    m_borderWidth = std::max(w, 0.0);
    changed();
}
void CALayer::setBorderColor(const UIColor* c) {
    m_borderColor = keep(c);
    changed();
}
void CALayer::setMasksToBounds(bool m) {
    m_masksToBounds = m;
    changed();
}

UIColor* CALayer::backgroundColor() const {
    return m_view ? m_view->backgroundColor() : m_backgroundColor.get();
}
void CALayer::setBackgroundColor(const UIColor* c) {
    if (m_view) {
        m_view->setBackgroundColor(keep(c));
        return;
    }
    m_backgroundColor = keep(c);
    changed();
}
float CALayer::opacity() const { return m_view ? static_cast<float>(m_view->alpha()) : m_opacity; }
void CALayer::setOpacity(float o) {
    if (m_view) {
        m_view->setAlpha(o);
        return;
    }
    m_opacity = std::clamp(o, 0.0f, 1.0f);
    changed();
}

CGRect CALayer::frame() const { return m_view ? m_view->frame() : m_frame; }
void CALayer::setFrame(CGRect f) {
    if (m_view) {
        m_view->setFrame(f);
        return;
    }
    m_frame = f;
    changed();
}
CGRect CALayer::bounds() const {
    return m_view ? m_view->bounds() : CGRectMake(0, 0, m_frame.size.width, m_frame.size.height);
}

void CALayer::addSublayer(CALayer* layer) {
    if (!layer || layer == this) return;
    fnd::Ref<CALayer> held(layer);
    layer->removeFromSuperlayer();
    layer->m_superlayer = this;
    m_sublayers.push_back(held);
    changed();
}

void CALayer::removeFromSuperlayer() {
    CALayer* super = m_superlayer;
    if (!super) return;
    fnd::Ref<CALayer> held(this);  // the erase below may drop the last other Ref
    std::erase(super->m_sublayers, held);
    m_superlayer = nullptr;
    super->changed();
}

void CALayer::renderInContext(CGContext* c) const {
    if (m_opacity <= 0) return;
    c->translateCTM(m_frame.origin.x, m_frame.origin.y);
    c->setAlpha(m_opacity);
    const CGRect b = bounds();
    CGPath shape;
    if (m_cornerRadius > 0) {
        shape.addRoundedRect(b, m_cornerRadius, m_cornerRadius);
    } else {
        shape.addRect(b);
    }
    if (m_masksToBounds) {
        c->beginPath();
        c->addPath(shape);
        c->clip();
    }
    if (m_backgroundColor && m_backgroundColor->alpha() > 0) {
        c->setFillColorWithColor(m_backgroundColor.get());
        c->beginPath();
        c->addPath(shape);
        c->fillPath();
    }
    drawInContext(c);
    for (const auto& sub : m_sublayers) {
        c->saveGState();
        sub->renderInContext(c);
        c->restoreGState();
    }
    if (m_borderWidth > 0 && m_borderColor) {
        c->setStrokeColorWithColor(m_borderColor.get());
        c->setLineWidth(m_borderWidth);
        c->beginPath();
        c->addPath(shape);
        c->strokePath();
    }
}

// CAShapeLayer

void CAShapeLayer::setPath(const CGPath& p) {
    m_path = p;
    changed();
}
void CAShapeLayer::setStrokeColor(const UIColor* c) {
    m_strokeColor = keep(c);
    changed();
}
void CAShapeLayer::setFillColor(const UIColor* c) {
    m_fillColor = keep(c);
    changed();
}
void CAShapeLayer::setLineWidth(CGFloat w) {
    m_lineWidth = w;
    changed();
}
void CAShapeLayer::setLineCap(CALineCap cap) {
    m_lineCap = cap;
    changed();
}
void CAShapeLayer::setStrokeStart(CGFloat s) {
    m_strokeStart = std::clamp(s, 0.0, 1.0);
    changed();
}
void CAShapeLayer::setStrokeEnd(CGFloat e) {
    m_strokeEnd = std::clamp(e, 0.0, 1.0);
    changed();
}

namespace {

// The stretch of `path` between the fractions `from` and `to` of its length, as polylines.
CGPath trimmed(const CGPath& path, CGFloat from, CGFloat to) {
    const QList<QPolygonF> polys = path.data().path.toSubpathPolygons();
    double total = 0;
    for (const QPolygonF& poly : polys) {
        for (qsizetype i = 1; i < poly.size(); ++i) total += QLineF(poly[i - 1], poly[i]).length();
    }
    CGPath out;
    const double a = from * total, b = to * total;
    double walked = 0;
    for (const QPolygonF& poly : polys) {
        bool open = false;
        for (qsizetype i = 1; i < poly.size(); ++i) {
            const QLineF seg(poly[i - 1], poly[i]);
            const double len = seg.length(), s = walked, e = walked + len;
            walked = e;
            if (len <= 0 || e <= a || s >= b) continue;
            const QPointF p0 = seg.pointAt(std::max(0.0, (a - s) / len));
            const QPointF p1 = seg.pointAt(std::min(1.0, (b - s) / len));
            if (!open) out.moveTo({p0.x(), p0.y()});
            out.lineTo({p1.x(), p1.y()});
            open = true;
        }
    }
    return out;
}

}  // namespace

void CAShapeLayer::drawInContext(CGContext* c) const {
    if (m_fillColor && m_fillColor->alpha() > 0) {
        c->setFillColorWithColor(m_fillColor.get());
        c->beginPath();
        c->addPath(m_path);
        c->fillPath();
    }
    if (!m_strokeColor || m_lineWidth <= 0 || m_strokeEnd <= m_strokeStart) return;
    c->setStrokeColorWithColor(m_strokeColor.get());
    c->setLineWidth(m_lineWidth);
    c->setLineCap(static_cast<CGLineCap>(m_lineCap));
    c->beginPath();
    c->addPath(m_strokeStart <= 0 && m_strokeEnd >= 1
                   ? m_path
                   : trimmed(m_path, m_strokeStart, m_strokeEnd));
    c->strokePath();
}
