#include <cmath>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Input/TouchDispatcher_p.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"

namespace uik::detail {

namespace {
// Taps closer than this in time and distance count as one multi-tap.
constexpr double kMultiTapSeconds = 0.35;
constexpr CGFloat kMultiTapDistance = 20;

double now() { return fnd::nanosToSeconds(fnd::MainLoop::clock().monoNow()); }

bool live(const UIGestureRecognizer* g) {
    const auto s = g->state();
    return g->isEnabled() && g->view() &&
           (s == UIGestureRecognizerStatePossible || s == UIGestureRecognizerStateBegan ||
            s == UIGestureRecognizerStateChanged);
}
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
        case UITouchPhaseBegan:
            view->touchesBeganWithEvent(touches, event.get());
            break;
        case UITouchPhaseMoved:
            view->touchesMovedWithEvent(touches, event.get());
            break;
        case UITouchPhaseEnded:
            view->touchesEndedWithEvent(touches, event.get());
            break;
        default:
            view->touchesCancelledWithEvent(touches, event.get());
            break;
    }
}

void TouchDispatcher::down(UIWindow* window, int id, CGPoint p) {
    const Dispatching scope(m_dispatching);
    if (!window || m_touches.count(id)) return;
    const double t = now();
    auto touch = fnd::make<UITouch>();
    touch->setTouchId(id);
    touch->setWindow(window);
    touch->update(UITouchPhaseBegan, p, t);
    const bool repeat =
        t - m_lastTapTime <= kMultiTapSeconds &&
        std::hypot(p.x - m_lastTapPoint.x, p.y - m_lastTapPoint.y) <= kMultiTapDistance;
    m_lastTapCount = repeat ? m_lastTapCount + 1 : 1;
    touch->setTapCount(m_lastTapCount);
    touch->setView(window->hitTestWithEvent(p, nullptr));
    m_touches[id] = touch;
    Recognizers chain;  // innermost first
    for (UIView* v = touch->view(); v; v = v->superview()) {
        for (const auto& g : v->gestureRecognizers()) chain.push_back(g);
    }
    m_watching[id] = chain;
    if (!viewMayTakeTouch(id, touch->view()))
        m_viewCancelled.insert(id);  // the view never hears it
    feedRecognizers(id, touch, UITouchPhaseBegan);
    if (!m_viewCancelled.count(id)) deliver(touch, UITouchPhaseBegan);
}

bool TouchDispatcher::viewMayTakeTouch(int id, const UIView* view) const {
    if (!view) return false;
    for (const auto& [other, touch] : m_touches) {
        if (other == id || m_viewCancelled.count(other)) continue;
        const UIView* busy = touch->view();
        // An exclusive view shares the screen with no other touch, either way round.
        if (busy && busy != view && (busy->isExclusiveTouch() || view->isExclusiveTouch()))
            return false;
        // A single-touch view hears only the first of simultaneous touches.
        if (busy == view && !view->isMultipleTouchEnabled()) return false;
    }
    return true;
}

void TouchDispatcher::feedRecognizers(int id, const fnd::Ref<UITouch>& touch, UITouchPhase phase) {
    const Recognizers chain = m_watching[id];  // a copy: recognition may change the lists
    const UITouchList one{touch};
    for (const auto& g : chain) {
        if (!live(g.get())) continue;
        switch (phase) {
            case UITouchPhaseBegan:
                g->touchesBegan(one);
                break;
            case UITouchPhaseMoved:
                g->touchesMoved(one);
                break;
            case UITouchPhaseEnded:
                g->touchesEnded(one);
                break;
            default:
                g->touchesCancelled(one);
                break;
        }
    }
}

void TouchDispatcher::recognizerChanged(UIGestureRecognizer* g) {
    const auto s = g->state();
    if (s != UIGestureRecognizerStateBegan && s != UIGestureRecognizerStateEnded) return;
    std::set<UIGestureRecognizer*> others;
    std::vector<int> watched;
    for (const auto& [id, chain] : m_watching) {
        bool mine = false;
        for (const auto& r : chain) {
            if (r.get() == g)
                mine = true;
            else
                others.insert(r.get());
        }
        if (mine) watched.push_back(id);
    }
    for (UIGestureRecognizer* o : others) {
        fnd::Ref<UIGestureRecognizer> keep(o);
        o->failForOtherRecognition();
    }
    if (!g->cancelsTouchesInView()) return;
    for (int id : watched) {
        auto it = m_touches.find(id);
        if (it == m_touches.end() || !m_viewCancelled.insert(id).second) continue;
        deliver(it->second, UITouchPhaseCancelled);
    }
}

void TouchDispatcher::endSequenceIfIdle() {
    if (!m_touches.empty()) return;
    std::set<UIGestureRecognizer*> seen;
    Recognizers all;
    for (const auto& [id, chain] : m_watching) {
        for (const auto& g : chain) {
            if (seen.insert(g.get()).second) all.push_back(g);
        }
    }
    m_watching.clear();
    m_viewCancelled.clear();
    // Finished recognisers start over; one still waiting (a second tap) keeps its state.
    for (const auto& g : all) {
        const auto s = g->state();
        if (s == UIGestureRecognizerStateEnded || s == UIGestureRecognizerStateCancelled ||
            s == UIGestureRecognizerStateFailed) {
            g->reset();
        }
    }
}

void TouchDispatcher::move(int id, CGPoint p) {
    const Dispatching scope(m_dispatching);
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    fnd::Ref<UITouch> touch = it->second;
    touch->update(UITouchPhaseMoved, p, now());
    feedRecognizers(id, touch, UITouchPhaseMoved);
    if (!m_viewCancelled.count(id)) deliver(touch, UITouchPhaseMoved);
}

void TouchDispatcher::up(int id, CGPoint p) {
    const Dispatching scope(m_dispatching);
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    fnd::Ref<UITouch> touch = it->second;
    m_touches.erase(it);
    touch->update(UITouchPhaseEnded, p, now());
    m_lastTapPoint = p;
    m_lastTapTime = touch->timestamp();
    // Recognisers decide first, so a recognised gesture cancels the view instead of ending it.
    feedRecognizers(id, touch, UITouchPhaseEnded);
    if (!m_viewCancelled.count(id)) deliver(touch, UITouchPhaseEnded);
    endSequenceIfIdle();
}

void TouchDispatcher::cancel(int id) {
    const Dispatching scope(m_dispatching);
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    fnd::Ref<UITouch> touch = it->second;
    m_touches.erase(it);
    touch->update(UITouchPhaseCancelled, touch->locationInView(nullptr), now());
    feedRecognizers(id, touch, UITouchPhaseCancelled);
    if (!m_viewCancelled.count(id)) deliver(touch, UITouchPhaseCancelled);
    endSequenceIfIdle();
}

void TouchDispatcher::cancelAll() {
    while (!m_touches.empty()) cancel(m_touches.begin()->first);
    m_lastTapTime = -1;
}

}  // namespace uik::detail
