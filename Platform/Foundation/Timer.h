// Timers on the platform clock.
// - DispatchSourceTimer: a repeating source on a queue; ticks fall at start + k * interval,
//   missed ticks merge into one call and data() counts them. Control calls from any thread;
//   the handler runs on the source's queue.
// - NSTimer: a main-loop timer (main thread only). The loop keeps a scheduled timer alive
//   until it is invalidated or, for a one-shot, has fired.
#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <mutex>

struct DispatchTime {
    fnd::MonoTime mono = 0;  // monotonic nanoseconds
    static DispatchTime now();
    // The wall time now, converted to monotonic once: a later wall step does not move it.
    static DispatchTime wallNow();
    DispatchTime operator+(double seconds) const { return {mono + fnd::secondsToNanos(seconds)}; }
};

class DispatchSourceTimer : public NSObject {
public:
    static fnd::Ref<DispatchSourceTimer> create(DispatchQueue& queue);
    ~DispatchSourceTimer() override;

    // interval <= 0 makes a one-shot source. Takes effect at once if resumed.
    void setTimer(DispatchTime start, double intervalSeconds, double leewaySeconds);
    void setEventHandler(fnd::Block handler);
    // A new source is suspended; resume and suspend nest as on the platform.
    void resume();
    void suspend();
    void cancel();
    bool isCancelled() const;
    // Ticks merged into the running handler call (1 when none was missed).
    uint64_t data() const;

private:
    explicit DispatchSourceTimer(DispatchQueue& queue) : m_queue(&queue) {}
    void armLocked();
    void disarmLocked();
    void fired(uint64_t generation);

    fnd::Ref<DispatchQueue> m_queue;
    mutable std::mutex m_mutex;  // guards everything below
    fnd::Block m_handler;
    fnd::MonoTime m_next = 0;
    fnd::MonoTime m_interval = 0;
    fnd::MonoTime m_leeway = 0;
    bool m_hasTimer = false;
    int m_suspendCount = 1;
    bool m_cancelled = false;
    uint64_t m_data = 0;
    uint64_t m_generation = 0;  // bumps on every re-arm so stale firings are ignored
    uint64_t m_armedId = 0;
};

class NSTimer : public NSObject {
public:
    using Callback = std::function<void(NSTimer*)>;

    static fnd::Ref<NSTimer> scheduledTimerWithTimeIntervalRepeatsBlock(NSTimeInterval interval,
                                                                        bool repeats, Callback fn);
    // The target is held weakly; a dead target invalidates the timer.
    template <class T>
    static fnd::Ref<NSTimer> scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        NSTimeInterval interval, T* target, void (T::*selector)(NSTimer*), fnd::Value userInfo,
        bool repeats) {
        fnd::Weak<T> weak(target);
        auto timer = schedule(interval, repeats, std::move(userInfo), [weak, selector](NSTimer* t) {
            if (auto strong = weak.lock()) {
                (strong.get()->*selector)(t);
            } else {
                t->invalidate();
            }
        });
        return timer;
    }
    ~NSTimer() override;

    void invalidate();
    bool isValid() const { return m_valid; }
    // Runs the callback now; a one-shot timer is then invalidated.
    void fire();
    NSDate fireDate() const;
    // Re-anchors the timer; NSDate::distantFuture() parks it.
    void setFireDate(NSDate date);
    NSTimeInterval timeInterval() const { return m_repeats ? m_interval : 0; }
    NSTimeInterval tolerance() const { return m_tolerance; }
    void setTolerance(NSTimeInterval t);
    const fnd::Value& userInfo() const { return m_userInfo; }

private:
    NSTimer() = default;
    static fnd::Ref<NSTimer> schedule(NSTimeInterval interval, bool repeats, fnd::Value userInfo,
                                      Callback fn);
    void arm(fnd::MonoTime deadline);
    void disarm();
    void onDeadline();

    Callback m_fn;
    fnd::Value m_userInfo;
    NSTimeInterval m_interval = 0;
    NSTimeInterval m_tolerance = 0;
    bool m_repeats = false;
    bool m_valid = true;
    bool m_parked = false;
    fnd::MonoTime m_deadline = 0;
    uint64_t m_armedId = 0;
};
