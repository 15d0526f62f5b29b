#include "Platform/UIKit/Containers/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Dispatch.h"

namespace {
// Release speed (points per second) that moves a page further, and deceleration per
// millisecond with the speed below which it stops, as the platform's normal rate.
constexpr double kPageFlickSpeed = 500;
constexpr double kDecayPerMs = 0.998;
constexpr double kStopSpeed = 10;  // points per second
constexpr double kTick = 1.0 / 60;
}  // namespace

UIScrollView::UIScrollView() : m_pan(fnd::make<UIPanGestureRecognizer>()) {
    setClipsToBounds(true);
    fnd::Weak<UIScrollView> weak(this);
    m_pan->addAction([weak](UIGestureRecognizer* g) {
        if (fnd::Ref<UIScrollView> self = weak.lock()) self->handlePan(g);
    });
    addGestureRecognizer(m_pan.get());
}

UIScrollView::~UIScrollView() { ++m_motion; }

void UIScrollView::setContentSize(CGSize s) {
    m_contentSize = s;
    setNeedsLayout();
}

void UIScrollView::setContentOffset(CGPoint offset) {
    CGRect b = bounds();
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);  // moves the children and asks for layout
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
