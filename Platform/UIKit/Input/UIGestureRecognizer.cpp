#include "Platform/UIKit/Input/UIGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Input/TouchDispatcher_p.h"

namespace {
// Distances and times of the platform's recognisers.
constexpr CGFloat kTapSlop = 10;
constexpr double kTapInterval = 0.35;
constexpr CGFloat kPanThreshold = 10;
constexpr double kVelocityWindow = 0.1;
constexpr CGFloat kPinchThreshold = 0.03;
constexpr CGFloat kSwipeDistance = 50;
constexpr double kSwipeTime = 0.5;
// A hand moves a mouse more slowly than a finger flicks.
constexpr double kPointerSwipeTime = 1.5;

CGFloat distanceBetween(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

CGPoint centroid(const UITouchList& touches) {
    CGPoint c{};
    for (const auto& t : touches) {
        const CGPoint p = t->locationInView(nullptr);
        c.x += p.x;
        c.y += p.y;
    }
    if (!touches.empty()) {
        c.x /= static_cast<double>(touches.size());
        c.y /= static_cast<double>(touches.size());
    }
    return c;
}

// Window-space offsets taken into a view's space (frames only scale by transforms, which
// views here do not rotate).
CGPoint offsetIn(CGPoint d, const UIView* v) {
    if (!v) return d;
    const CGPoint o = v->convertPointFromView({0, 0}, nullptr);
    const CGPoint p = v->convertPointFromView(d, nullptr);
    return {p.x - o.x, p.y - o.y};
}
}  // namespace

double UIGestureRecognizer::now() { return fnd::nanosToSeconds(fnd::MainLoop::clock().monoNow()); }

void UIGestureRecognizer::addAction(std::function<void(UIGestureRecognizer*)> block) {
    m_targets.push_back(
        {{}, false, [block = std::move(block)](NSObject*, UIGestureRecognizer* g) { block(g); }});
}

void UIGestureRecognizer::setEnabled(bool e) {
    m_enabled = e;
    if (!e && m_state != UIGestureRecognizerStatePossible) {
        setState(isContinuous() && (m_state == UIGestureRecognizerStateBegan ||
                                    m_state == UIGestureRecognizerStateChanged)
                     ? UIGestureRecognizerStateCancelled
                     : UIGestureRecognizerStateFailed);
    }
}

void UIGestureRecognizer::requireGestureRecognizerToFail(UIGestureRecognizer* other) {
    if (!other || other == this) return;
    m_required = fnd::Weak<UIGestureRecognizer>(other);
    other->m_waiters.push_back(fnd::Weak<UIGestureRecognizer>(this));
}

bool UIGestureRecognizer::shouldReceiveTouch(UITouch* touch) {
    UIGestureRecognizerDelegate* d = m_delegate.get();
    if (!d) return true;
    fnd::Ref<NSObject> keep = m_delegate.lockObject();
    return d->gestureRecognizerShouldReceiveTouch(this, touch).value_or(true);
}

bool UIGestureRecognizer::shouldBegin() {
    UIGestureRecognizerDelegate* d = m_delegate.get();
    if (!d) return true;
    fnd::Ref<NSObject> keep = m_delegate.lockObject();
    return d->gestureRecognizerShouldBegin(this).value_or(true);
}

bool UIGestureRecognizer::canRecognizeSimultaneouslyWith(UIGestureRecognizer* other) {
    auto asks = [](UIGestureRecognizer* a, UIGestureRecognizer* b) {
        UIGestureRecognizerDelegate* d = a->m_delegate.get();
        if (!d) return false;
        fnd::Ref<NSObject> keep = a->m_delegate.lockObject();
        return d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)
            .value_or(false);
    };
    return asks(this, other) || asks(other, this);
}

CGPoint UIGestureRecognizer::locationInView(const UIView* v) const {
    const CGPoint c = m_touches.empty() ? m_lifted : centroid(m_touches);
    return v ? v->convertPointFromView(c, nullptr) : c;
}

CGPoint UIGestureRecognizer::locationOfTouchInView(size_t index, const UIView* v) const {
    return index < m_touches.size() ? m_touches[index]->locationInView(v) : CGPoint{};
}

void UIGestureRecognizer::touchesBegan(const UITouchList& touches) {
    for (const auto& t : touches) {
        if (std::find(m_touches.begin(), m_touches.end(), t) == m_touches.end())
            m_touches.push_back(t);
    }
}

void UIGestureRecognizer::touchesMoved(const UITouchList&) {}

void UIGestureRecognizer::touchesEnded(const UITouchList& touches) {
    m_lifted = centroid(m_touches);
    for (const auto& t : touches) std::erase(m_touches, t);
}

void UIGestureRecognizer::touchesCancelled(const UITouchList& touches) {
    m_lifted = centroid(m_touches);
    for (const auto& t : touches) std::erase(m_touches, t);
    if (m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateCancelled);
    } else if (m_state == UIGestureRecognizerStatePossible) {
        setState(UIGestureRecognizerStateFailed);
    }
}

void UIGestureRecognizer::reset() {
    m_state = UIGestureRecognizerStatePossible;
    m_pendingRecognition = false;
    m_touches.clear();
    ++m_generation;
}

void UIGestureRecognizer::after(double seconds, std::function<void()> fn) {
    const unsigned generation = m_generation;
    fnd::Weak<UIGestureRecognizer> weak(this);
    DispatchQueue::main().asyncAfter(seconds, [weak, generation, fn = std::move(fn)] {
        fnd::Ref<UIGestureRecognizer> self = weak.lock();
        if (self && self->m_generation == generation) fn();
    });
}

void UIGestureRecognizer::setState(UIGestureRecognizerState s) {
    fnd::Ref<UIGestureRecognizer> self(this);  // an action may remove us from our view
    const bool recognising =
        s == UIGestureRecognizerStateEnded || s == UIGestureRecognizerStateBegan;
    if (recognising && m_state == UIGestureRecognizerStatePossible) {
        if (fnd::Ref<UIGestureRecognizer> required = m_required.lock();
            required && required->m_state == UIGestureRecognizerStatePossible) {
            m_pendingRecognition = true;  // decided when the other one fails or succeeds
            return;
        }
        if (!shouldBegin()) {
            setState(UIGestureRecognizerStateFailed);
            return;
        }
    }
    m_state = s;
    if (s == UIGestureRecognizerStateFailed) {
        for (const auto& w : m_waiters) {
            if (fnd::Ref<UIGestureRecognizer> waiter = w.lock()) waiter->otherFailed();
        }
    } else if (recognising) {
        for (const auto& w : m_waiters) {
            fnd::Ref<UIGestureRecognizer> waiter = w.lock();
            if (waiter && waiter->m_pendingRecognition)
                waiter->setState(UIGestureRecognizerStateFailed);
        }
    }
    uik::detail::TouchDispatcher::shared().recognizerChanged(this);
    if (s != UIGestureRecognizerStateFailed &&
        (isContinuous() || s == UIGestureRecognizerStateEnded))
        sendActions();
    const bool finished = s == UIGestureRecognizerStateEnded ||
                          s == UIGestureRecognizerStateCancelled ||
                          s == UIGestureRecognizerStateFailed;
    const auto& dispatcher = uik::detail::TouchDispatcher::shared();
    if (finished && dispatcher.activeTouches() == 0 && !dispatcher.isDispatching()) reset();
}

void UIGestureRecognizer::failForOtherRecognition() {
    if (m_state != UIGestureRecognizerStatePossible) return;
    m_pendingRecognition = false;
    setState(UIGestureRecognizerStateFailed);
}

void UIGestureRecognizer::otherFailed() {
    if (!m_pendingRecognition) return;
    m_pendingRecognition = false;
    setState(UIGestureRecognizerStateEnded);
}

void UIGestureRecognizer::sendActions() {
    const auto targets = m_targets;
    for (const Target& t : targets) {
        if (!t.hasTarget) {
            t.call(nullptr, this);
        } else if (fnd::Ref<NSObject> target = t.target.lock()) {
            t.call(target.get(), this);
        }
    }
}

// Tap.

void UITapGestureRecognizer::touchesBegan(const UITouchList& touches) {
    UIGestureRecognizer::touchesBegan(touches);
    if (numberOfTouches() > m_touchesRequired) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    m_down = centroid(this->touches());
}

void UITapGestureRecognizer::touchesMoved(const UITouchList&) {
    if (state() == UIGestureRecognizerStatePossible &&
        distanceBetween(centroid(touches()), m_down) > kTapSlop) {
        setState(UIGestureRecognizerStateFailed);
    }
}

void UITapGestureRecognizer::touchesEnded(const UITouchList& ended) {
    const CGPoint lift = centroid(ended);
    UIGestureRecognizer::touchesEnded(ended);
    if (state() != UIGestureRecognizerStatePossible || numberOfTouches() > 0) return;
    if (distanceBetween(lift, m_down) > kTapSlop) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    if (++m_taps >= m_tapsRequired) {
        setState(UIGestureRecognizerStateEnded);
        return;
    }
    // The next tap must start soon, or this was not the gesture.
    const NSUInteger taps = m_taps;
    after(kTapInterval, [this, taps] {
        if (state() == UIGestureRecognizerStatePossible && m_taps == taps)
            setState(UIGestureRecognizerStateFailed);
    });
}

void UITapGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    m_taps = 0;
}

// Long press.

void UILongPressGestureRecognizer::touchesBegan(const UITouchList& touches) {
    UIGestureRecognizer::touchesBegan(touches);
    if (state() != UIGestureRecognizerStatePossible) return;
    m_down = centroid(this->touches());
    after(m_duration, [this] {
        if (state() == UIGestureRecognizerStatePossible && numberOfTouches() > 0)
            setState(UIGestureRecognizerStateBegan);
    });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchList&) {
    if (state() == UIGestureRecognizerStatePossible) {
        if (distanceBetween(centroid(touches()), m_down) > m_allowable)
            setState(UIGestureRecognizerStateFailed);
    } else if (state() == UIGestureRecognizerStateBegan ||
               state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchList& touches) {
    UIGestureRecognizer::touchesEnded(touches);
    if (numberOfTouches() > 0) return;
    if (state() == UIGestureRecognizerStatePossible) {
        setState(UIGestureRecognizerStateFailed);
    } else if (state() == UIGestureRecognizerStateBegan ||
               state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateEnded);
    }
}

// Pan.

void UIPanGestureRecognizer::touchesBegan(const UITouchList& touches) {
    const bool first = numberOfTouches() == 0;
    const CGPoint before = centroid(this->touches());
    UIGestureRecognizer::touchesBegan(touches);
    // Another finger moves the centroid, not the gesture: the translation carries on.
    const CGPoint after = centroid(this->touches());
    if (first) {
        m_start = after;
    } else {
        m_start = {m_start.x + after.x - before.x, m_start.y + after.y - before.y};
    }
    m_samples.clear();
}

void UIPanGestureRecognizer::touchesMoved(const UITouchList&) {
    const CGPoint c = centroid(touches());
    const double t = now();
    m_samples.emplace_back(t, c);
    while (m_samples.size() > 2 && t - m_samples.front().first > kVelocityWindow)
        m_samples.pop_front();
    if (state() == UIGestureRecognizerStatePossible) {
        if (distanceBetween(c, m_start) >= kPanThreshold) setState(UIGestureRecognizerStateBegan);
    } else if (state() == UIGestureRecognizerStateBegan ||
               state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UIPanGestureRecognizer::touchesEnded(const UITouchList& touches) {
    UIGestureRecognizer::touchesEnded(touches);
    if (numberOfTouches() > 0) return;
    setState(state() == UIGestureRecognizerStatePossible ? UIGestureRecognizerStateFailed
                                                         : UIGestureRecognizerStateEnded);
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView* v) const {
    const CGPoint c = m_samples.empty() ? m_start : m_samples.back().second;
    return offsetIn({c.x - m_start.x, c.y - m_start.y}, v);
}

void UIPanGestureRecognizer::setTranslationInView(CGPoint t, const UIView*) {
    // View and window offsets agree: views here neither rotate nor scale their content.
    const CGPoint c = m_samples.empty() ? m_start : m_samples.back().second;
    m_start = {c.x - t.x, c.y - t.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* v) const {
    if (m_samples.size() < 2) return {};
    const auto& [t0, p0] = m_samples.front();
    const auto& [t1, p1] = m_samples.back();
    if (t1 <= t0) return {};
    return offsetIn({(p1.x - p0.x) / (t1 - t0), (p1.y - p0.y) / (t1 - t0)}, v);
}

void UIPanGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    m_samples.clear();
}

// Pinch.

CGFloat UIPinchGestureRecognizer::distance() const {
    if (numberOfTouches() < 2) return 0;
    return distanceBetween(touches()[0]->locationInView(nullptr),
                           touches()[1]->locationInView(nullptr));
}

void UIPinchGestureRecognizer::touchesBegan(const UITouchList& touches) {
    UIGestureRecognizer::touchesBegan(touches);
    if (numberOfTouches() == 2 && state() == UIGestureRecognizerStatePossible) {
        m_startDistance = distance();
        m_lastTime = now();
    }
}

void UIPinchGestureRecognizer::touchesMoved(const UITouchList&) {
    if (numberOfTouches() < 2 || m_startDistance <= 0) return;
    const CGFloat previous = m_scale;
    const CGFloat scale = distance() / m_startDistance;
    const double t = now();
    if (state() == UIGestureRecognizerStatePossible) {
        if (std::fabs(scale - 1) < kPinchThreshold) return;
        m_scale = scale;
        setState(UIGestureRecognizerStateBegan);
    } else if (state() == UIGestureRecognizerStateBegan ||
               state() == UIGestureRecognizerStateChanged) {
        m_scale = scale;
        m_velocity = t > m_lastTime ? (scale - previous) / (t - m_lastTime) : 0;
        setState(UIGestureRecognizerStateChanged);
    }
    m_lastTime = t;
}

void UIPinchGestureRecognizer::touchesEnded(const UITouchList& touches) {
    UIGestureRecognizer::touchesEnded(touches);
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateEnded);  // a lifted finger ends the pinch
    } else if (numberOfTouches() == 0 && state() == UIGestureRecognizerStatePossible) {
        setState(UIGestureRecognizerStateFailed);
    }
}

void UIPinchGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    m_startDistance = 0;
    m_scale = 1;
    m_velocity = 0;
}

// Swipe.

void UISwipeGestureRecognizer::touchesBegan(const UITouchList& touches) {
    UIGestureRecognizer::touchesBegan(touches);
    m_down = centroid(this->touches());
    m_downTime = now();
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchList&) {
    if (state() != UIGestureRecognizerStatePossible) return;
    const bool pointer =
        !touches().empty() && touches().front()->touchId() == uik::detail::kPointerTouchId;
    if (now() - m_downTime > (pointer ? kPointerSwipeTime : kSwipeTime)) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    const CGPoint c = centroid(touches());
    const CGFloat dx = c.x - m_down.x, dy = c.y - m_down.y;
    struct Way {
        unsigned bit;
        CGFloat along, across;
    } ways[] = {{UISwipeGestureRecognizerDirectionRight, dx, dy},
                {UISwipeGestureRecognizerDirectionLeft, -dx, dy},
                {UISwipeGestureRecognizerDirectionDown, dy, dx},
                {UISwipeGestureRecognizerDirectionUp, -dy, dx}};
    for (const Way& w : ways) {
        if ((m_direction & w.bit) && w.along >= kSwipeDistance &&
            std::fabs(w.across) <= w.along / 2) {
            setState(UIGestureRecognizerStateEnded);
            return;
        }
    }
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchList& touches) {
    UIGestureRecognizer::touchesEnded(touches);
    if (numberOfTouches() == 0 && state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}
