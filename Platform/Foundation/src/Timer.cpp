#include "Platform/Foundation/Timer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/src/MainLoop_p.h"

namespace {

constexpr double kMinInterval = 0.0001;  // the platform's floor for a timer interval

fnd::MonoTime monoNow() { return fnd::Clock::current().monoNow(); }

}  // namespace

DispatchTime DispatchTime::now() { return {monoNow()}; }
DispatchTime DispatchTime::wallNow() { return {monoNow()}; }

// ---- DispatchSourceTimer ----

fnd::Ref<DispatchSourceTimer> DispatchSourceTimer::create(DispatchQueue& queue) {
    return fnd::Ref<DispatchSourceTimer>(new DispatchSourceTimer(queue));
}

DispatchSourceTimer::~DispatchSourceTimer() {
    std::lock_guard<std::mutex> guard(m_mutex);
    disarmLocked();
}

void DispatchSourceTimer::setTimer(DispatchTime start, double intervalSeconds,
                                   double leewaySeconds) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_cancelled) return;
    m_next = start.mono;
    m_interval =
        intervalSeconds > 0 ? std::max<fnd::MonoTime>(1, fnd::secondsToNanos(intervalSeconds)) : 0;
    m_leeway = fnd::secondsToNanos(std::max(0.0, leewaySeconds));
    m_hasTimer = true;
    if (m_suspendCount == 0) {
        disarmLocked();
        armLocked();
    }
}

void DispatchSourceTimer::setEventHandler(fnd::Block handler) {
    fnd::Block old;
    std::lock_guard<std::mutex> guard(m_mutex);
    old.swap(m_handler);
    m_handler = std::move(handler);
}

void DispatchSourceTimer::resume() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_cancelled) return;
    if (m_suspendCount == 0) {
        fnd::diag(fnd::DiagLevel::Error, "dispatch",
                  "resume of a timer source that is not suspended");
        return;
    }
    if (--m_suspendCount == 0 && m_hasTimer) armLocked();
}

void DispatchSourceTimer::suspend() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_cancelled) return;
    if (m_suspendCount++ == 0) disarmLocked();
}

void DispatchSourceTimer::cancel() {
    fnd::Block dying;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_cancelled = true;
    disarmLocked();
    dying.swap(m_handler);
}

bool DispatchSourceTimer::isCancelled() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_cancelled;
}

uint64_t DispatchSourceTimer::data() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_data;
}

void DispatchSourceTimer::armLocked() {
    const uint64_t generation = ++m_generation;
    fnd::Weak<DispatchSourceTimer> weak(this);
    auto fire = [weak, generation] {
        if (auto self = weak.lock()) self->fired(generation);
    };
    if (m_queue.get() == &DispatchQueue::main()) {
        m_armedId = fnd::detail::addMainTimer(m_next, m_leeway, std::move(fire));
    } else {
        m_armedId = fnd::detail::addQueueTimer(m_next, m_queue, std::move(fire));
    }
}

void DispatchSourceTimer::disarmLocked() {
    ++m_generation;
    if (m_armedId == 0) return;
    if (m_queue.get() == &DispatchQueue::main()) {
        fnd::detail::cancelMainTimer(m_armedId);
    } else {
        fnd::detail::cancelQueueTimer(m_armedId);
    }
    m_armedId = 0;
}

void DispatchSourceTimer::fired(uint64_t generation) {
    fnd::Block handler;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (generation != m_generation || m_cancelled || m_suspendCount > 0) return;
        m_armedId = 0;
        const fnd::MonoTime now = monoNow();
        if (m_interval > 0) {
            // Every tick due by now is merged into this one call.
            const uint64_t ticks =
                static_cast<uint64_t>(std::max<fnd::MonoTime>(0, now - m_next) / m_interval) + 1;
            m_data = ticks;
            m_next += static_cast<fnd::MonoTime>(ticks) * m_interval;
            armLocked();
        } else {
            m_data = 1;
            m_hasTimer = false;
        }
        handler = m_handler;
    }
    if (handler) handler();
}

// ---- NSTimer ----

namespace {

// The loop's hold on scheduled timers (main thread only).
std::map<NSTimer*, fnd::Ref<NSTimer>>& scheduledTimers() {
    static auto* timers = new std::map<NSTimer*, fnd::Ref<NSTimer>>;
    return *timers;
}

}  // namespace

fnd::Ref<NSTimer> NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(NSTimeInterval interval,
                                                                      bool repeats, Callback fn) {
    return schedule(interval, repeats, fnd::Value(), std::move(fn));
}

fnd::Ref<NSTimer> NSTimer::schedule(NSTimeInterval interval, bool repeats, fnd::Value userInfo,
                                    Callback fn) {
    FND_ASSERT_MAIN();
    fnd::Ref<NSTimer> t(new NSTimer);
    t->m_fn = std::move(fn);
    t->m_userInfo = std::move(userInfo);
    t->m_interval = std::max(kMinInterval, interval);
    t->m_repeats = repeats;
    scheduledTimers().emplace(t.get(), t);
    t->arm(monoNow() + fnd::secondsToNanos(t->m_interval));
    return t;
}

NSTimer::~NSTimer() { disarm(); }

void NSTimer::arm(fnd::MonoTime deadline) {
    disarm();
    m_deadline = deadline;
    fnd::Weak<NSTimer> weak(this);
    m_armedId = fnd::detail::addMainTimer(deadline, fnd::secondsToNanos(m_tolerance), [weak] {
        if (auto self = weak.lock()) self->onDeadline();
    });
}

void NSTimer::disarm() {
    if (m_armedId != 0) fnd::detail::cancelMainTimer(m_armedId);
    m_armedId = 0;
}

void NSTimer::onDeadline() {
    m_armedId = 0;
    if (!m_valid) return;
    fnd::Ref<NSTimer> keep(this);
    if (m_repeats) {
        const fnd::MonoTime step = fnd::secondsToNanos(m_interval);
        fnd::MonoTime next = m_deadline + step;
        const fnd::MonoTime now = monoNow();
        if (next <= now) {
            // Late by more than one interval: skip to the next future multiple.
            next = m_deadline + ((now - m_deadline) / step + 1) * step;
        }
        arm(next);
    }
    Callback fn = m_fn;
    if (fn) fn(this);
    if (!m_repeats) invalidate();
}

void NSTimer::invalidate() {
    FND_ASSERT_MAIN();
    m_valid = false;
    disarm();
    m_fn = nullptr;
    auto& timers = scheduledTimers();
    auto it = timers.find(this);
    if (it != timers.end()) {
        fnd::Ref<NSTimer> dying = std::move(it->second);
        timers.erase(it);
        fnd::AutoreleasePool::add(std::move(dying));  // may be the caller's own timer
    }
}

void NSTimer::fire() {
    if (!m_valid) return;
    fnd::Ref<NSTimer> keep(this);
    Callback fn = m_fn;
    if (fn) fn(this);
    if (!m_repeats) invalidate();
}

NSDate NSTimer::fireDate() const {
    if (m_parked) return NSDate::distantFuture();
    const fnd::Clock& c = fnd::Clock::current();
    return NSDate::dateWithTimeIntervalSince1970(c.wallNow() +
                                                 fnd::nanosToSeconds(m_deadline - c.monoNow()));
}

void NSTimer::setFireDate(NSDate date) {
    if (!m_valid) return;
    if (date >= NSDate::distantFuture()) {
        disarm();
        m_parked = true;
        return;
    }
    m_parked = false;
    const fnd::Clock& c = fnd::Clock::current();
    arm(c.monoNow() + fnd::secondsToNanos(date.timeIntervalSince1970() - c.wallNow()));
}

void NSTimer::setTolerance(NSTimeInterval t) { m_tolerance = std::max(0.0, t); }
