// UIScrollView: content larger than the view, moved by changing the bounds origin
// (contentOffset). User drags go through its own pan recogniser and clamp to the content;
// lifting either snaps to a page or decelerates on main-queue ticks of the clock. A pinch
// zooms the delegate's zoom view between the minimum and maximum scales. Touches in the
// content are held for a moment so a drag can claim them first (the dispatcher does the
// holding and asks touchesShouldBegin / touchesShouldCancel here). Indicator bars show while
// scrolling. The scroll view is its recognisers' delegate, as on the platform. Main thread
// only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"

class UIScrollView;

// All optional; the defaults do nothing.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView*) {}
    virtual void scrollViewWillBeginDragging(UIScrollView*) {}
    virtual void scrollViewWillEndDraggingWithVelocityTargetContentOffset(UIScrollView*, CGPoint,
                                                                          CGPoint*) {}
    virtual void scrollViewDidEndDraggingWillDecelerate(UIScrollView*, bool) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView*) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView*) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView*) {}
    virtual UIView* viewForZoomingInScrollView(UIScrollView*) { return nullptr; }
    virtual void scrollViewDidZoom(UIScrollView*) {}
    virtual void scrollViewDidEndZoomingWithViewAtScale(UIScrollView*, UIView*, CGFloat) {}
};

namespace uik::detail {
class ScrollIndicatorOverlay;
}

class UIScrollView : public UIView, public UIGestureRecognizerDelegate {
public:
    UIScrollView();
    ~UIScrollView() override;

    // A change of the content's size or of the view's own size brings an offset that would pass
    // the content's ends back inside them.
    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize s);
    void setFrame(CGRect frame) override;
    void setBounds(CGRect bounds) override;
    CGPoint contentOffset() const { return bounds().origin; }
    // Not clamped, as on the platform.
    void setContentOffset(CGPoint offset);
    // Animations run in the immediate mode: the end value at once, then the delegate hears
    // the end of the scrolling animation.
    void setContentOffsetAnimated(CGPoint offset, bool animated);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets i) { m_contentInset = i; }
    void scrollRectToVisibleAnimated(CGRect rect, bool animated);

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool e);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool p) { m_pagingEnabled = p; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool b) { m_bounces = b; }  // stored; drags never pass the edges
    // A vertical drag starts even when the content is no taller than the view (a pull on a
    // short list); off by default, when such a drag is left to the content.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool a) { m_alwaysBounceVertical = a; }
    bool isDragging() const { return m_dragging; }
    bool isTracking() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    UIPanGestureRecognizer* panGestureRecognizer() const { return m_pan.get(); }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool s) { m_showsHorizontal = s; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool s) { m_showsVertical = s; }
    void flashScrollIndicators();

    // Zoom: the delegate's viewForZoomingInScrollView gets transform scale(zoomScale), sits at
    // the content's origin, and contentSize follows its frame. Scales are clamped to
    // [minimumZoomScale, maximumZoomScale]; the pinch works only when they differ.
    CGFloat zoomScale() const { return m_zoomScale; }
    void setZoomScale(CGFloat s);
    void setZoomScaleAnimated(CGFloat s, bool animated);
    CGFloat minimumZoomScale() const { return m_minZoom; }
    void setMinimumZoomScale(CGFloat s);
    CGFloat maximumZoomScale() const { return m_maxZoom; }
    void setMaximumZoomScale(CGFloat s);
    bool bouncesZoom() const { return m_bouncesZoom; }
    void setBouncesZoom(bool b) { m_bouncesZoom = b; }  // stored; pinches never pass the limits
    // Zooms so that `rect` (in the zoom view's own coordinates) fills the view, centred.
    void zoomToRectAnimated(CGRect rect, bool animated);
    bool isZooming() const { return m_zooming; }
    UIPinchGestureRecognizer* pinchGestureRecognizer() const { return m_pinch.get(); }

    // Content touches.
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool d) { m_delaysContentTouches = d; }
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool c) { m_canCancelContentTouches = c; }
    // Asked when a held touch is delivered to `view`; NO keeps it from the view.
    virtual bool touchesShouldBeginWithEventInContentView(const UITouchList& touches,
                                                          UIEvent* event, UIView* view);
    // Asked when a drag starts over a touch `view` already has; NO stops the drag instead.
    virtual bool touchesShouldCancelInContentView(UIView* view);

    // The mouse wheel, from the touch dispatcher: a drag by `dy` points, ended 150 ms after
    // the last step.
    void scrollByWheel(CGFloat dy);

    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer* g) override;

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIScrollViewDelegate>(d);
    }
    UIScrollViewDelegate* delegate() const { return m_delegate.get(); }

private:
    void handlePan(UIGestureRecognizer* g);
    void handlePinch();
    UIView* zoomView();
    void updateIndicators();
    void lift(CGPoint velocity);
    void decelerate(CGPoint velocity);
    void scheduleDeceleration(CGPoint velocity, unsigned motion);
    void decelerationStep(CGPoint velocity, unsigned motion);
    CGPoint clamped(CGPoint p) const;
    void keepOffsetInside();

    CGSize m_contentSize;
    UIEdgeInsets m_contentInset{};
    bool m_scrollEnabled = true, m_pagingEnabled = false, m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_dragging = false, m_decelerating = false;
    CGPoint m_dragStartOffset;
    unsigned m_motion = 0;                              // bumped to stop a running deceleration
    unsigned m_wheelSteps = 0, m_indicatorFlashes = 0;  // bumped per step / per flash
    bool m_wheeling = false;
    bool m_showsHorizontal = true, m_showsVertical = true;
    bool m_delaysContentTouches = true, m_canCancelContentTouches = true;
    CGFloat m_zoomScale = 1, m_minZoom = 1, m_maxZoom = 1, m_zoomStartScale = 1;
    bool m_bouncesZoom = true, m_zooming = false;
    CGPoint m_zoomAnchor;  // the zoom view's point under the fingers, unscaled
    fnd::Ref<UIPanGestureRecognizer> m_pan;
    fnd::Ref<UIPinchGestureRecognizer> m_pinch;
    uik::detail::ScrollIndicatorOverlay* m_indicators = nullptr;  // a child of our widget
    fnd::WeakProtocol<UIScrollViewDelegate> m_delegate;
};
