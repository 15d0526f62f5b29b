// The millisecond clock that an I/O engine schedules its timers on. The steady clock serves
// the product; tests give an engine a clock they move by hand. NowMs may be called on any
// thread.
#pragma once

#include <atomic>
#include <cstdint>

class IEngineClock {
public:
    virtual ~IEngineClock() = default;
    virtual int64_t NowMs() const = 0;
};

// Monotonic milliseconds; one shared instance.
IEngineClock& SteadyEngineClock();

// A clock that stands still until Advance; for tests. Any thread.
class CManualEngineClock final : public IEngineClock {
public:
    explicit CManualEngineClock(int64_t startMs = 1000000) : m_now(startMs) {}
    int64_t NowMs() const override { return m_now.load(); }
    void Advance(int64_t ms) { m_now.fetch_add(ms); }

private:
    std::atomic<int64_t> m_now;
};
