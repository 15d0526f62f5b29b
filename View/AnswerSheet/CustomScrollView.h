// CustomScrollView: a scroll view that also tells a delegate of every touch phase on its
// content (began, moved, ended, cancelled), after its own handling. The survey view uses it
// to hide its result icon while the student's finger is down. Main thread only.
#pragma once

#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Input/UITouch.h"

class CustomScrollViewDelegate {
public:
    virtual ~CustomScrollViewDelegate() = default;
    // `phase` is the touch-phase number: 0 began, 1 moved, 3 ended, 4 cancelled.
    virtual void scrollviewTouchesWithEventWithPhase(const UITouchList& touches, UIEvent* event,
                                                     int phase) = 0;
};

class CustomScrollView : public UIScrollView {
public:
    // Any object; it hears the phases only when it adopts CustomScrollViewDelegate.
    NSObject* customDelegate() const { return m_customDelegate.lock().get(); }
    void setCustomDelegate(NSObject* delegate) { m_customDelegate = fnd::Weak<NSObject>(delegate); }

    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) override;

private:
    void report(const UITouchList& touches, UIEvent* event, UITouchPhase phase);

    fnd::Weak<NSObject> m_customDelegate;
};
