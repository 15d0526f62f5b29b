#include "Platform/UIKit/Containers/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Containers/UIScrollViewIndicators_p.h"
#include "Platform/UIKit/Controls/UIControl.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Input/TouchDispatcher_p.h"

namespace {
// Release speed (points per second) that moves a page further, and deceleration per
// millisecond with the speed below which it stops, as the platform's normal rate.
constexpr double kPageFlickSpeed = 500;
constexpr double kDecayPerMs = 0.998;
constexpr double kStopSpeed = 10;  // points per second
constexpr double kTick = 1.0 / 60;
// A wheel "drag" ends this long after its last step.
constexpr double kWheelEndSeconds = 0.15;
// Indicators: bar thickness, inset from the edges, shortest bar, and how long they stay.
constexpr CGFloat kIndicatorWidth = 3;
constexpr CGFloat kIndicatorInset = 2;
constexpr CGFloat kIndicatorMinLength = 36;
constexpr double kIndicatorLinger = 0.5;
}  // namespace

UIScrollView::UIScrollView()
    : m_pan(fnd::make<UIPanGestureRecognizer>()), m_pinch(fnd::make<UIPinchGestureRecognizer>()) {
    setClipsToBounds(true);
    fnd::Weak<UIScrollView> weak(this);
    m_pan->addAction([weak](UIGestureRecognizer* g) {
        if (fnd::Ref<UIScrollView> self = weak.lock()) self->handlePan(g);
    });
    m_pan->setDelegate(this);
    addGestureRecognizer(m_pan.get());
    m_pinch->addAction([weak](UIGestureRecognizer*) {
        if (fnd::Ref<UIScrollView> self = weak.lock()) self->handlePinch();
    });
    m_pinch->setDelegate(this);
    m_pinch->setEnabled(false);  // until the scales allow zooming
    addGestureRecognizer(m_pinch.get());
}

UIScrollView::~UIScrollView() { ++m_motion; }

void UIScrollView::setContentSize(CGSize s) {
    const bool changed = s != m_contentSize;
    m_contentSize = s;
    setNeedsLayout();
    if (changed) keepOffsetInside();
}

void UIScrollView::setFrame(CGRect frame) {
    const CGSize before = bounds().size;
    UIView::setFrame(frame);
    if (bounds().size != before) keepOffsetInside();
}

void UIScrollView::setBounds(CGRect b) {
    const CGSize before = bounds().size;
    UIView::setBounds(b);
    if (b.size != before) keepOffsetInside();
}

void UIScrollView::keepOffsetInside() {
    // Content that shrank, or a view that grew, past the offset would show nothing of it.
    const CGPoint offset = contentOffset();
    const CGPoint inside = clamped(offset);
    if (inside != offset) setContentOffset(inside);
}

void UIScrollView::setContentOffset(CGPoint offset) {
    CGRect b = bounds();
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);  // moves the children and asks for layout
    flashScrollIndicators();
    if (UIScrollViewDelegate* d = m_delegate.get()) {
        fnd::Ref<NSObject> keep = m_delegate.lockObject();
        d->scrollViewDidScroll(this);
    }
}

void UIScrollView::setContentOffsetAnimated(CGPoint offset, bool animated) {
    ++m_motion;
    m_decelerating = false;
    setContentOffset(offset);
    if (animated) {
        if (UIScrollViewDelegate* d = m_delegate.get()) d->scrollViewDidEndScrollingAnimation(this);
    }
}

void UIScrollView::scrollRectToVisibleAnimated(CGRect rect, bool animated) {
    const CGRect b = bounds();
    CGPoint o = b.origin;
    if (CGRectGetMaxX(rect) > CGRectGetMaxX(b)) o.x = CGRectGetMaxX(rect) - b.size.width;
    if (rect.origin.x < o.x) o.x = rect.origin.x;
    if (CGRectGetMaxY(rect) > CGRectGetMaxY(b)) o.y = CGRectGetMaxY(rect) - b.size.height;
    if (rect.origin.y < o.y) o.y = rect.origin.y;
    setContentOffsetAnimated(clamped(o), animated);
}

void UIScrollView::setScrollEnabled(bool e) {
    m_scrollEnabled = e;
    m_pan->setEnabled(e);
}

CGPoint UIScrollView::clamped(CGPoint p) const {
    const CGSize size = bounds().size;
    const double minX = -m_contentInset.left, minY = -m_contentInset.top;
    const double maxX = std::max(minX, m_contentSize.width + m_contentInset.right - size.width);
    const double maxY = std::max(minY, m_contentSize.height + m_contentInset.bottom - size.height);
    return {std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY)};
}

void UIScrollView::handlePan(UIGestureRecognizer*) {
    switch (m_pan->state()) {
        case UIGestureRecognizerStateBegan:
            ++m_motion;  // a touch stops a deceleration
            m_decelerating = false;
            m_dragging = true;
            m_dragStartOffset = contentOffset();
            if (UIScrollViewDelegate* d = m_delegate.get()) d->scrollViewWillBeginDragging(this);
            [[fallthrough]];
        case UIGestureRecognizerStateChanged: {
            const CGPoint t = m_pan->translationInView(superview());
            setContentOffset(clamped({m_dragStartOffset.x - t.x, m_dragStartOffset.y - t.y}));
            break;
        }
        case UIGestureRecognizerStateEnded: {
            const CGPoint v = m_pan->velocityInView(superview());
            lift({-v.x, -v.y});
            break;
        }
        case UIGestureRecognizerStateCancelled:
            m_dragging = false;
            if (UIScrollViewDelegate* d = m_delegate.get())
                d->scrollViewDidEndDraggingWillDecelerate(this, false);
            break;
        default:
            break;
    }
}

void UIScrollView::lift(CGPoint velocity) {
    m_dragging = false;
    const CGSize page = bounds().size;
    CGPoint target = contentOffset();
    if (m_pagingEnabled && page.width > 0 && page.height > 0) {
        // The nearest page, or one further in the direction of a flick.
        auto snap = [](double offset, double start, double pageSize, double v) {
            const double startPage = std::round(start / pageSize);
            double p = std::round(offset / pageSize);
            if (v >= kPageFlickSpeed) p = std::max(p, startPage + 1);
            if (v <= -kPageFlickSpeed) p = std::min(p, startPage - 1);
            return p * pageSize;
        };
        target = clamped({snap(target.x, m_dragStartOffset.x, page.width, velocity.x),
                          snap(target.y, m_dragStartOffset.y, page.height, velocity.y)});
    }
    if (UIScrollViewDelegate* d = m_delegate.get()) {
        d->scrollViewWillEndDraggingWithVelocityTargetContentOffset(
            this, {velocity.x / 1000, velocity.y / 1000}, &target);
    }
    const bool decelerates = !m_pagingEnabled && std::hypot(velocity.x, velocity.y) >= kStopSpeed;
    if (m_pagingEnabled) setContentOffset(target);
    if (UIScrollViewDelegate* d = m_delegate.get())
        d->scrollViewDidEndDraggingWillDecelerate(this, decelerates);
    if (decelerates) decelerate(velocity);
}

void UIScrollView::decelerate(CGPoint velocity) {
    m_decelerating = true;
    if (UIScrollViewDelegate* d = m_delegate.get()) d->scrollViewWillBeginDecelerating(this);
    scheduleDeceleration(velocity, ++m_motion);
}

void UIScrollView::scheduleDeceleration(CGPoint velocity, unsigned motion) {
    fnd::Weak<UIScrollView> weak(this);
    DispatchQueue::main().asyncAfter(kTick, [weak, velocity, motion] {
        if (fnd::Ref<UIScrollView> self = weak.lock()) self->decelerationStep(velocity, motion);
    });
}

void UIScrollView::decelerationStep(CGPoint v, unsigned motion) {
    if (m_motion != motion) return;  // a touch or a set offset took over
    const double decay = std::pow(kDecayPerMs, kTick * 1000);
    v = {v.x * decay, v.y * decay};
    const CGPoint before = contentOffset();
    const CGPoint next = clamped({before.x + v.x * kTick, before.y + v.y * kTick});
    setContentOffset(next);
    if (std::hypot(v.x, v.y) >= kStopSpeed && next != before) {
        scheduleDeceleration(v, motion);
        return;
    }
    m_decelerating = false;
    if (UIScrollViewDelegate* d = m_delegate.get()) d->scrollViewDidEndDecelerating(this);
}

// Wheel.

void UIScrollView::scrollByWheel(CGFloat dy) {
    ++m_motion;  // stops a deceleration
    m_decelerating = false;
    if (!m_wheeling) {
        m_wheeling = true;
        m_dragging = true;
        m_dragStartOffset = contentOffset();
        if (UIScrollViewDelegate* d = m_delegate.get()) d->scrollViewWillBeginDragging(this);
    }
    // Vertical content scrolls vertically; content that only overflows sideways, sideways.
    const CGPoint o = contentOffset();
    const bool sideways =
        m_contentSize.height <= bounds().size.height && m_contentSize.width > bounds().size.width;
    setContentOffset(clamped(sideways ? CGPoint{o.x + dy, o.y} : CGPoint{o.x, o.y + dy}));
    const unsigned step = ++m_wheelSteps;
    fnd::Weak<UIScrollView> weak(this);
    DispatchQueue::main().asyncAfter(kWheelEndSeconds, [weak, step] {
        fnd::Ref<UIScrollView> self = weak.lock();
        if (!self || self->m_wheelSteps != step || !self->m_wheeling) return;
        self->m_wheeling = false;
        self->lift({0, 0});
    });
}

// Content touches.

bool UIScrollView::touchesShouldBeginWithEventInContentView(const UITouchList&, UIEvent*, UIView*) {
    return true;
}

bool UIScrollView::touchesShouldCancelInContentView(UIView* view) {
    return dynamic_cast<UIControl*>(view) == nullptr;
}

std::optional<bool> UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer* g) {
    if (g != m_pan.get()) return std::nullopt;
    // A drag along an axis the content cannot scroll is left to the content (a row's swipe).
    const CGPoint t = m_pan->translationInView(this);
    const CGSize room = bounds().size;
    if (std::abs(t.x) > std::abs(t.y) && m_contentSize.width <= room.width) return false;
    if (std::abs(t.y) > std::abs(t.x) && m_contentSize.height <= room.height &&
        !m_alwaysBounceVertical)
        return false;
    // A drag over a touch the content already has takes it only if the content lets go.
    for (UIView* v : uik::detail::TouchDispatcher::shared().viewsHearing(g)) {
        if (v == this || !v->isDescendantOfView(this)) continue;
        if (!m_canCancelContentTouches || !touchesShouldCancelInContentView(v)) return false;
    }
    return true;
}

// Zoom.

UIView* UIScrollView::zoomView() {
    UIScrollViewDelegate* d = m_delegate.get();
    return d ? d->viewForZoomingInScrollView(this) : nullptr;
}

void UIScrollView::setMinimumZoomScale(CGFloat s) {
    m_minZoom = s;
    m_pinch->setEnabled(m_maxZoom > m_minZoom);
}

void UIScrollView::setMaximumZoomScale(CGFloat s) {
    m_maxZoom = s;
    m_pinch->setEnabled(m_maxZoom > m_minZoom);
}

void UIScrollView::setZoomScale(CGFloat s) {
    UIView* v = zoomView();
    if (!v) return;
    fnd::Ref<UIView> keep(v);
    m_zoomScale = std::clamp(s, m_minZoom, std::max(m_minZoom, m_maxZoom));
    const CGSize size = v->bounds().size;
    v->setTransform(CGAffineTransformMakeScale(m_zoomScale, m_zoomScale));
    v->setCenter({size.width * m_zoomScale / 2, size.height * m_zoomScale / 2});
    setContentSize({size.width * m_zoomScale, size.height * m_zoomScale});
    if (UIScrollViewDelegate* d = m_delegate.get()) d->scrollViewDidZoom(this);
}

void UIScrollView::setZoomScaleAnimated(CGFloat s, bool animated) {
    setZoomScale(s);
    UIView* v = zoomView();
    if (animated && v) {
        if (UIScrollViewDelegate* d = m_delegate.get())
            d->scrollViewDidEndZoomingWithViewAtScale(this, v, m_zoomScale);
    }
}

void UIScrollView::zoomToRectAnimated(CGRect rect, bool) {
    UIView* v = zoomView();
    if (!v || rect.size.width <= 0 || rect.size.height <= 0) return;
    fnd::Ref<UIView> keep(v);
    const CGSize visible = bounds().size;
    setZoomScale(std::min(visible.width / rect.size.width, visible.height / rect.size.height));
    const CGFloat s = m_zoomScale;
    setContentOffset(clamped({CGRectGetMidX(rect) * s - visible.width / 2,
                              CGRectGetMidY(rect) * s - visible.height / 2}));
    if (UIScrollViewDelegate* d = m_delegate.get())
        d->scrollViewDidEndZoomingWithViewAtScale(this, v, s);
}

void UIScrollView::handlePinch() {
    UIView* v = zoomView();
    if (!v) return;
    fnd::Ref<UIView> keep(v);
    switch (m_pinch->state()) {
        case UIGestureRecognizerStateBegan: {
            ++m_motion;
            m_decelerating = false;
            m_zooming = true;
            m_zoomStartScale = m_zoomScale;
            const CGPoint p = m_pinch->locationInView(this);
            m_zoomAnchor = {p.x / m_zoomScale, p.y / m_zoomScale};
            [[fallthrough]];
        }
        case UIGestureRecognizerStateChanged: {
            // Zoom, keeping the anchor under the fingers.
            const CGPoint before = contentOffset();
            const CGPoint p = m_pinch->locationInView(this);
            const CGPoint finger{p.x - before.x, p.y - before.y};
            setZoomScale(m_zoomStartScale * m_pinch->scale());
            setContentOffset(clamped({m_zoomAnchor.x * m_zoomScale - finger.x,
                                      m_zoomAnchor.y * m_zoomScale - finger.y}));
            break;
        }
        case UIGestureRecognizerStateEnded:
        case UIGestureRecognizerStateCancelled:
            m_zooming = false;
            if (UIScrollViewDelegate* d = m_delegate.get())
                d->scrollViewDidEndZoomingWithViewAtScale(this, v, m_zoomScale);
            break;
        default:
            break;
    }
}

// Indicators.

void UIScrollView::flashScrollIndicators() {
    if (!m_indicators) {
        m_indicators =
            new uik::detail::ScrollIndicatorOverlay(uik::detail::ViewAccess::widget(this));
    }
    updateIndicators();
    m_indicators->show();
    m_indicators->raise();  // above the content's widgets
    const unsigned flash = ++m_indicatorFlashes;
    fnd::Weak<UIScrollView> weak(this);
    DispatchQueue::main().asyncAfter(kIndicatorLinger, [weak, flash] {
        fnd::Ref<UIScrollView> self = weak.lock();
        if (self && self->m_indicatorFlashes == flash) self->m_indicators->hide();
    });
}

void UIScrollView::updateIndicators() {
    const CGSize visible = bounds().size;
    const CGPoint o = contentOffset();
    m_indicators->setGeometry(0, 0, static_cast<int>(std::round(visible.width)),
                              static_cast<int>(std::round(visible.height)));
    // A bar's length is the visible share of the content; its place follows the offset.
    auto bar = [](CGFloat view, CGFloat content, CGFloat offset, CGFloat& start, CGFloat& length) {
        const CGFloat track = view - 2 * kIndicatorInset;
        length = std::clamp(track * view / content, std::min(kIndicatorMinLength, track), track);
        const CGFloat range = content - view;
        const CGFloat share = range > 0 ? std::clamp(offset / range, 0.0, 1.0) : 0;
        start = kIndicatorInset + (track - length) * share;
    };
    QRectF vertical, horizontal;
    if (m_showsVertical && m_contentSize.height > visible.height) {
        CGFloat start = 0, length = 0;
        bar(visible.height, m_contentSize.height, o.y, start, length);
        vertical = QRectF(visible.width - kIndicatorInset - kIndicatorWidth, start, kIndicatorWidth,
                          length);
    }
    if (m_showsHorizontal && m_contentSize.width > visible.width) {
        CGFloat start = 0, length = 0;
        bar(visible.width, m_contentSize.width, o.x, start, length);
        horizontal = QRectF(start, visible.height - kIndicatorInset - kIndicatorWidth, length,
                            kIndicatorWidth);
    }
    m_indicators->setBars(vertical, horizontal);
}
