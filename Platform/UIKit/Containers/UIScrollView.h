// UIScrollView: content larger than the view, moved by changing the bounds origin
// (contentOffset). User drags go through its own pan recogniser and clamp to the content;
// lifting either snaps to a page or decelerates on main-queue ticks of the clock. Main
// thread only.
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
};

class UIScrollView : public UIView {
public:
    UIScrollView();
    ~UIScrollView() override;

    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize s);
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
    bool isDragging() const { return m_dragging; }
    bool isTracking() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    UIPanGestureRecognizer* panGestureRecognizer() const { return m_pan.get(); }

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIScrollViewDelegate>(d);
    }
    UIScrollViewDelegate* delegate() const { return m_delegate.get(); }

private:
    void handlePan(UIGestureRecognizer* g);
    void lift(CGPoint velocity);
    void decelerate(CGPoint velocity);
    void scheduleDeceleration(CGPoint velocity, unsigned motion);
    void decelerationStep(CGPoint velocity, unsigned motion);
    CGPoint clamped(CGPoint p) const;

    CGSize m_contentSize;
    UIEdgeInsets m_contentInset{};
    bool m_scrollEnabled = true, m_pagingEnabled = false, m_bounces = true;
    bool m_dragging = false, m_decelerating = false;
    CGPoint m_dragStartOffset;
    unsigned m_motion = 0;  // bumped to stop a running deceleration
    fnd::Ref<UIPanGestureRecognizer> m_pan;
    fnd::WeakProtocol<UIScrollViewDelegate> m_delegate;
};
