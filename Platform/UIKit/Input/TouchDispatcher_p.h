// The touch dispatcher: turns finger events in window coordinates into touches delivered to
// the hit-tested view (began on the view under the finger; moves and lifts to that same
// view). Qt's mouse and touch events and the test harness both feed it. Main thread only.
#pragma once

#include "Platform/UIKit/Input/UITouch.h"

#include <map>
#include <set>
#include <vector>

class UIGestureRecognizer;
class UIScrollView;
class UIView;
class UIWindow;

namespace uik::detail {

// The window's mouse pointer is this touch.
constexpr int kPointerTouchId = 0;

class TouchDispatcher {
public:
    static TouchDispatcher& shared();
    void down(UIWindow* window, int id, CGPoint p);
    void move(int id, CGPoint p);
    void up(int id, CGPoint p);
    void cancel(int id);
    void cancelAll();
    // Where a finger is now (window coordinates); the origin when it is not down.
    CGPoint locationOf(int id) const;
    // The mouse wheel: scrolls the innermost scroll-enabled view under `p` by `dy` points; with
    // ctrl, two synthetic fingers pinch around `p` by one notch (in for negative dy).
    void wheel(UIWindow* window, CGPoint p, CGFloat dy, bool ctrl);
    // The pointer moved to `p` with no button down: offered to the view under it, then up its
    // superviews until one takes it.
    void hover(UIWindow* window, CGPoint p);
    size_t activeTouches() const { return m_touches.size(); }
    // A recogniser changed state: when it recognised, the others of the gesture fail and,
    // if it cancels touches in view, the views get touchesCancelled.
    void recognizerChanged(UIGestureRecognizer* g);
    // True while a touch is being delivered; recognisers then wait for the sequence's end
    // to start over.
    bool isDispatching() const { return m_dispatching > 0; }
    // The views that hear (were given, and not cancelled) touches `g` watches.
    std::vector<UIView*> viewsHearing(const UIGestureRecognizer* g) const;

private:
    struct Dispatching {
        explicit Dispatching(int& depth) : depth(depth) { ++depth; }
        ~Dispatching() { --depth; }
        int& depth;
    };
    using Recognizers = std::vector<fnd::Ref<UIGestureRecognizer>>;
    void deliver(const fnd::Ref<UITouch>& touch, UITouchPhase phase);
    void feedRecognizers(int id, const fnd::Ref<UITouch>& touch, UITouchPhase phase);
    void endSequenceIfIdle();
    // Scroll views hold their content's new touches: delivered after a moment, or at the
    // lift, or never when a drag claims them first.
    struct Held {
        fnd::Weak<UIScrollView> scrollView;
        CGPoint start;
        unsigned generation;
    };
    void hold(int id, const fnd::Ref<UITouch>& touch);
    void releaseHeld(int id);
    // The exclusive-touch and single-touch rules for a new touch on `view`.
    bool viewMayTakeTouch(int id, const UIView* view) const;
    std::map<int, fnd::Ref<UITouch>> m_touches;
    std::map<int, Recognizers> m_watching;  // per touch: the recognisers of its hit chain
    std::set<int> m_viewCancelled;          // touches their view no longer hears
    std::map<int, Held> m_held;             // touches their view has not heard yet
    unsigned m_holdGeneration = 0;
    int m_dispatching = 0;
    // Repeated taps at one place count up, as on the platform.
    CGPoint m_lastTapPoint{-1000, -1000};
    double m_lastTapTime = -1;
    NSUInteger m_lastTapCount = 0;
};

}  // namespace uik::detail
