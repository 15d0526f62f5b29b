// Painting a view: background, drawRect, sublayers, border; subviews paint as Qt children.
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/src/QtBridge_p.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Input/TouchDispatcher_p.h"

namespace uik::detail {

ViewWidget::ViewWidget(UIView* view) : m_view(view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void ViewWidget::acceptMouse() {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setMouseTracking(true);  // moves without a button too: the views' hover
}

namespace {
constexpr int kMouseTouch = kPointerTouchId;
CGPoint pointOf(const QMouseEvent* e) { return {e->position().x(), e->position().y()}; }
}  // namespace

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    auto* window = dynamic_cast<UIWindow*>(m_view);
    if (!window || event->button() != Qt::LeftButton) return;
    TouchDispatcher::shared().down(window, kMouseTouch, pointOf(event));
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_view && (event->buttons() & Qt::LeftButton))
        TouchDispatcher::shared().move(kMouseTouch, pointOf(event));
    else if (auto* window = dynamic_cast<UIWindow*>(m_view); window && event->buttons() == 0)
        TouchDispatcher::shared().hover(window, pointOf(event));
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_view && event->button() == Qt::LeftButton)
        TouchDispatcher::shared().up(kMouseTouch, pointOf(event));
}

// A wheel notch (120 eighths of a degree) scrolls this many points when the device gives
// no pixel distance of its own.
constexpr CGFloat kPointsPerNotch = 40;

// Wheel down scrolls the content up; with ctrl the dispatcher pinches instead.
void ViewWidget::wheelEvent(QWheelEvent* event) {
    auto* window = dynamic_cast<UIWindow*>(m_view);
    if (!window) return;
    const CGFloat dy = event->pixelDelta().isNull()
                           ? -event->angleDelta().y() * kPointsPerNotch / 120
                           : -event->pixelDelta().y();
    const CGPoint p{event->position().x(), event->position().y()};
    TouchDispatcher::shared().wheel(window, p, dy, event->modifiers() & Qt::ControlModifier);
    event->accept();
}

// Keys no text input took reach the window; Escape is offered to its screens.
void ViewWidget::keyPressEvent(QKeyEvent* event) {
    auto* window = dynamic_cast<UIWindow*>(m_view);
    if (window && event->key() == Qt::Key_Escape && uik::performEscape(window)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Only the window's widget sees the pointer: the tip is that of the innermost view under it
// that has one.
bool ViewWidget::event(QEvent* event) {
    auto* window = dynamic_cast<UIWindow*>(m_view);
    if (!window || event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const CGPoint p{static_cast<CGFloat>(help->pos().x()), static_cast<CGFloat>(help->pos().y())};
    for (UIView* v = window->hitTestWithEvent(p, nullptr); v; v = v->superview()) {
        const QString tip = ViewAccess::widget(v)->toolTip();
        if (tip.isEmpty()) continue;
        const CGRect r = v->convertRectToView(v->bounds(), nullptr);
        QToolTip::showText(help->globalPos(), tip, this,
                           QRect(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                                 static_cast<int>(r.size.width), static_cast<int>(r.size.height)));
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

// A window's widget resized by the desktop: the window follows.
void ViewWidget::resizeEvent(QResizeEvent* event) {
    if (auto* window = dynamic_cast<UIWindow*>(m_view))
        windowWidgetResized(window, {static_cast<CGFloat>(event->size().width()),
                                     static_cast<CGFloat>(event->size().height())});
}

void ViewWidget::paintEvent(QPaintEvent* event) {
    if (m_view) ViewAccess::paint(m_view, event->rect());
}

ViewWidget* ViewAccess::widget(const UIView* v) { return v->m_widget; }

void ViewAccess::paint(UIView* v, const QRect& dirty) {
    QPainter painter(v->m_widget);
    // The fractional part of the frame that the widget's whole pixels dropped.
    const CGRect f = v->frame();
    const CGPoint super = v->m_superview ? v->m_superview->m_bounds.origin : CGPoint{};
    const double fx = (f.origin.x - super.x) - std::round(f.origin.x - super.x);
    const double fy = (f.origin.y - super.y) - std::round(f.origin.y - super.y);
    const QTransform base =
        QTransform::fromTranslate(fx - v->m_bounds.origin.x, fy - v->m_bounds.origin.y);
    fnd::Ref<CGContext> c =
        gfx::detail::makePainterContext(&painter, base, QRectF(v->m_widget->rect()));
    const CGRect bounds = v->m_bounds;
    const CALayer* layer = v->m_layer.get();
    UIGraphicsPushContext(c.get());
    if (UIColor* bg = v->m_backgroundColor.get(); bg && bg->alpha() > 0) {
        c->setFillColorWithColor(bg);
        if (layer->cornerRadius() > 0) {
            c->beginPath();
            c->addPath([&] {
                CGPath p;
                p.addRoundedRect(bounds, layer->cornerRadius(), layer->cornerRadius());
                return p;
            }());
            c->fillPath();
        } else {
            c->fillRect(bounds);
        }
    }
    v->drawBackground(c.get(), bounds);
    const CGRect dirtyInBounds =
        CGRectMake(dirty.x() + bounds.origin.x - fx, dirty.y() + bounds.origin.y - fy,
                   dirty.width(), dirty.height());
    c->saveGState();
    c->clipToRect(dirtyInBounds);
    v->drawRect(dirtyInBounds);
    c->restoreGState();
    for (const auto& sub : layer->sublayers()) {
        c->saveGState();
        sub->renderInContext(c.get());
        c->restoreGState();
    }
    if (layer->borderWidth() > 0 && layer->borderColor()) {
        const CGFloat w = layer->borderWidth();
        c->setStrokeColorWithColor(layer->borderColor());
        c->setLineWidth(w);
        c->beginPath();
        c->addPath([&] {
            CGPath p;
            const CGRect inner = CGRectInset(bounds, w / 2, w / 2);
            const CGFloat r = std::max(layer->cornerRadius() - w / 2, 0.0);
            if (r > 0) {
                p.addRoundedRect(inner, r, r);
            } else {
                p.addRect(inner);
            }
            return p;
        }());
        c->strokePath();
    }
    UIGraphicsPopContext();
}

void ViewAccess::clearNeedsLayout(UIView* v) {
    v->m_needsLayout = false;
    for (auto& sub : v->m_subviews) clearNeedsLayout(sub.get());
}

void ViewAccess::updateMask(UIView* v) {
    const CALayer* layer = v->m_layer.get();
    ViewWidget* w = v->m_widget;
    if (!layer || !layer->masksToBounds() || layer->cornerRadius() <= 0) {
        if (!w->mask().isEmpty()) w->clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, v->m_bounds.size.width, v->m_bounds.size.height),
                        layer->cornerRadius(), layer->cornerRadius());
    w->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace uik::detail
