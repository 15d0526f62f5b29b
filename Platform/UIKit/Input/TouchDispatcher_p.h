// The touch dispatcher: turns finger events in window coordinates into touches delivered to
// the hit-tested view (began on the view under the finger; moves and lifts to that same
// view). Qt's mouse and touch events and the test harness both feed it. Main thread only.
#pragma once

#include "Platform/UIKit/Input/UITouch.h"

#include <map>

class UIWindow;

namespace uik::detail {

class TouchDispatcher {
public:
    static TouchDispatcher& shared();
    void down(UIWindow* window, int id, CGPoint p);
    void move(int id, CGPoint p);
    void up(int id, CGPoint p);
    void cancel(int id);
    void cancelAll();
    size_t activeTouches() const { return m_touches.size(); }

private:
    void deliver(const fnd::Ref<UITouch>& touch, UITouchPhase phase);
    std::map<int, fnd::Ref<UITouch>> m_touches;
    // Repeated taps at one place count up, as on the platform.
    CGPoint m_lastTapPoint{-1000, -1000};
    double m_lastTapTime = -1;
    NSUInteger m_lastTapCount = 0;
};

}  // namespace uik::detail
