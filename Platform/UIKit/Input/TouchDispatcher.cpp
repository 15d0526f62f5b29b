#include "Platform/UIKit/Input/TouchDispatcher_p.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Core/UIWindow.h"

#include <cmath>

namespace uik::detail {

namespace {
// Taps closer than this in time and distance count as one multi-tap.
constexpr double kMultiTapSeconds = 0.35;
constexpr CGFloat kMultiTapDistance = 20;

double now() { return fnd::nanosToSeconds(fnd::MainLoop::clock().monoNow()); }
}  // namespace

TouchDispatcher& TouchDispatcher::shared() {
    static auto* d = new TouchDispatcher;
    return *d;
}

void TouchDispatcher::deliver(const fnd::Ref<UITouch>& touch, UITouchPhase phase) {
    UIView* view = touch->view();
    if (!view) return;
    auto event = fnd::make<UIEvent>();
    event->setTouches({touch}, touch->timestamp());
    const UITouchList touches{touch};
    switch (phase) {
    case UITouchPhaseBegan: view->touchesBeganWithEvent(touches, event.get()); break;
    case UITouchPhaseMoved: view->touchesMovedWithEvent(touches, event.get()); break;
    case UITouchPhaseEnded: view->touchesEndedWithEvent(touches, event.get()); break;
    default: view->touchesCancelledWithEvent(touches, event.get()); break;
    }
}

void TouchDispatcher::down(UIWindow* window, int id, CGPoint p) {
    if (!window || m_touches.count(id)) return;
    const double t = now();
    auto touch = fnd::make<UITouch>();
    touch->setTouchId(id);
    touch->setWindow(window);
    touch->update(UITouchPhaseBegan, p, t);
    const bool repeat = t - m_lastTapTime <= kMultiTapSeconds &&
                        std::hypot(p.x - m_lastTapPoint.x, p.y - m_lastTapPoint.y) <= kMultiTapDistance;
    m_lastTapCount = repeat ? m_lastTapCount + 1 : 1;
    touch->setTapCount(m_lastTapCount);
    touch->setView(window->hitTestWithEvent(p, nullptr));
    m_touches[id] = touch;
    deliver(touch, UITouchPhaseBegan);
}

void TouchDispatcher::move(int id, CGPoint p) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    fnd::Ref<UITouch> touch = it->second;
    touch->update(UITouchPhaseMoved, p, now());
    deliver(touch, UITouchPhaseMoved);
}

void TouchDispatcher::up(int id, CGPoint p) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    fnd::Ref<UITouch> touch = it->second;
    m_touches.erase(it);
    touch->update(UITouchPhaseEnded, p, now());
    m_lastTapPoint = p;
    m_lastTapTime = touch->timestamp();
    deliver(touch, UITouchPhaseEnded);
}

void TouchDispatcher::cancel(int id) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    fnd::Ref<UITouch> touch = it->second;
    m_touches.erase(it);
    touch->update(UITouchPhaseCancelled, touch->locationInView(nullptr), now());
    deliver(touch, UITouchPhaseCancelled);
}

void TouchDispatcher::cancelAll() {
    while (!m_touches.empty()) cancel(m_touches.begin()->first);
    m_lastTapTime = -1;
}

}  // namespace uik::detail
