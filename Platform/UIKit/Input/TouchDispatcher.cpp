#include <cmath>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Input/PointerHover.h"
#include "Platform/UIKit/Input/TouchDispatcher_p.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "Platform/UIKit/Text/UITextInput.h"

namespace uik::detail {

namespace {
// Ctrl + wheel: each notch pinches by this factor, with synthetic fingers this far apart.
constexpr double kWheelPinchFactor = 1.1;
constexpr CGFloat kWheelPinchSpan = 200;
// Ids of the synthetic fingers, beyond any real touch id.
constexpr int kWheelFingerA = 1 << 20, kWheelFingerB = kWheelFingerA + 1;

// Scroll views hold content touches this long, unless they move this far first.
constexpr double kHoldSeconds = 0.15;
constexpr CGFloat kHoldSlop = 10;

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
    fnd::Ref<UIWindow> keepWindow(window);
    KeyboardManager::sharedManager().touchDown(window, p);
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
        for (const auto& g : v->gestureRecognizers()) {
            if (g->shouldReceiveTouch(touch.get())) chain.push_back(g);
        }
        // Ancestors' recognisers leave touches that start in a text input alone.
        if (dynamic_cast<UITextInput*>(v)) break;
    }
    m_watching[id] = chain;
    if (!viewMayTakeTouch(id, touch->view()))
        m_viewCancelled.insert(id);  // the view never hears it
    feedRecognizers(id, touch, UITouchPhaseBegan);
    if (!m_viewCancelled.count(id)) hold(id, touch);
}

void TouchDispatcher::hold(int id, const fnd::Ref<UITouch>& touch) {
    UIScrollView* holder = nullptr;
    for (UIView* v = touch->view()->superview(); v && !holder; v = v->superview()) {
        auto* scroll = dynamic_cast<UIScrollView*>(v);
        if (scroll && scroll->delaysContentTouches() && scroll->isScrollEnabled()) holder = scroll;
    }
    if (!holder) {
        deliver(touch, UITouchPhaseBegan);
        return;
    }
    const unsigned generation = ++m_holdGeneration;
    m_held[id] = {fnd::Weak<UIScrollView>(holder), touch->locationInView(nullptr), generation};
    DispatchQueue::main().asyncAfter(kHoldSeconds, [this, id, generation] {
        auto it = m_held.find(id);
        if (it != m_held.end() && it->second.generation == generation) {
            const Dispatching scope(m_dispatching);
            releaseHeld(id);
        }
    });
}

void TouchDispatcher::releaseHeld(int id) {
    auto held = m_held.extract(id);
    auto it = m_touches.find(id);
    if (held.empty() || it == m_touches.end()) return;
    fnd::Ref<UITouch> touch = it->second;
    fnd::Ref<UIScrollView> scroll = held.mapped().scrollView.lock();
    auto event = fnd::make<UIEvent>();
    event->setTouches({touch}, touch->timestamp());
    if (scroll &&
        !scroll->touchesShouldBeginWithEventInContentView({touch}, event.get(), touch->view())) {
        m_viewCancelled.insert(id);  // the content never hears this touch
        return;
    }
    deliver(touch, UITouchPhaseBegan);
}

std::vector<UIView*> TouchDispatcher::viewsHearing(const UIGestureRecognizer* g) const {
    std::vector<UIView*> views;
    for (const auto& [id, chain] : m_watching) {
        if (m_held.count(id) || m_viewCancelled.count(id)) continue;
        auto touch = m_touches.find(id);
        if (touch == m_touches.end() || !touch->second->view()) continue;
        for (const auto& r : chain) {
            if (r.get() == g) views.push_back(touch->second->view());
        }
    }
    return views;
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
            else if (!g->canRecognizeSimultaneouslyWith(r.get()))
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
        if (m_held.erase(id)) {  // never delivered: the view simply never hears it
            m_viewCancelled.insert(id);
            continue;
        }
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
    m_held.clear();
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
    if (auto held = m_held.find(id); held != m_held.end()) {
        // A move far enough makes it a drag, which the content never sees.
        const CGPoint s = held->second.start;
        if (std::hypot(p.x - s.x, p.y - s.y) >= kHoldSlop) {
            m_held.erase(held);
            m_viewCancelled.insert(id);
        }
    }
    feedRecognizers(id, touch, UITouchPhaseMoved);
    if (!m_viewCancelled.count(id) && !m_held.count(id)) deliver(touch, UITouchPhaseMoved);
}

void TouchDispatcher::up(int id, CGPoint p) {
    const Dispatching scope(m_dispatching);
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    fnd::Ref<UITouch> touch = it->second;
    touch->update(UITouchPhaseEnded, p, now());
    m_lastTapPoint = p;
    m_lastTapTime = touch->timestamp();
    // Recognisers decide first, so a recognised gesture cancels the view instead of ending
    // it; the touch stays listed meanwhile so that cancelling can reach it.
    feedRecognizers(id, touch, UITouchPhaseEnded);
    if (m_held.count(id)) {  // lifted while held: began and ended at once
        touch->update(UITouchPhaseBegan, p, touch->timestamp());
        releaseHeld(id);
        touch->update(UITouchPhaseEnded, p, touch->timestamp());
    }
    m_touches.erase(id);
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
    if (m_held.erase(id)) m_viewCancelled.insert(id);  // never delivered, nothing to cancel
    feedRecognizers(id, touch, UITouchPhaseCancelled);
    if (!m_viewCancelled.count(id)) deliver(touch, UITouchPhaseCancelled);
    endSequenceIfIdle();
}

CGPoint TouchDispatcher::locationOf(int id) const {
    auto it = m_touches.find(id);
    return it == m_touches.end() ? CGPoint{} : it->second->locationInView(nullptr);
}

void TouchDispatcher::hover(UIWindow* window, CGPoint p) {
    if (!window) return;
    for (UIView* v = window->hitTestWithEvent(p, nullptr); v; v = v->superview()) {
        auto* target = dynamic_cast<PointerHoverTarget*>(v);
        const fnd::Ref<UIView> held(v);  // the view may let go of itself
        if (target && target->pointerHoveredAt(v->convertPointFromView(p, nullptr))) return;
    }
}

void TouchDispatcher::wheel(UIWindow* window, CGPoint p, CGFloat dy, bool ctrl) {
    if (!window || dy == 0) return;
    if (ctrl) {
        const CGFloat from = kWheelPinchSpan / 2;
        const CGFloat to = dy < 0 ? from * kWheelPinchFactor : from / kWheelPinchFactor;
        down(window, kWheelFingerA, {p.x - from, p.y});
        down(window, kWheelFingerB, {p.x + from, p.y});
        move(kWheelFingerA, {p.x - to, p.y});
        move(kWheelFingerB, {p.x + to, p.y});
        up(kWheelFingerA, {p.x - to, p.y});
        up(kWheelFingerB, {p.x + to, p.y});
        return;
    }
    fnd::Ref<UIWindow> keep(window);
    for (UIView* v = window->hitTestWithEvent(p, nullptr); v; v = v->superview()) {
        auto* scroll = dynamic_cast<UIScrollView*>(v);
        if (scroll && scroll->isScrollEnabled()) {
            fnd::Ref<UIScrollView> hold(scroll);
            scroll->scrollByWheel(dy);
            return;
        }
    }
}

void TouchDispatcher::cancelAll() {
    while (!m_touches.empty()) cancel(m_touches.begin()->first);
    m_lastTapTime = -1;
}

}  // namespace uik::detail
