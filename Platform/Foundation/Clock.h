// The platform's only time source: monotonic time for deadlines and wall time for dates.
// The product reads SystemClock; tests use VirtualClock, which moves only when told to.
// All members are thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace fnd {

using MonoTime = int64_t;  // nanoseconds on the monotonic clock

inline constexpr MonoTime kNanosPerSecond = 1'000'000'000;
inline MonoTime secondsToNanos(double s) { return static_cast<MonoTime>(s * 1e9); }
inline double nanosToSeconds(MonoTime ns) { return static_cast<double>(ns) / 1e9; }

class Clock {
public:
    virtual ~Clock() = default;
    virtual MonoTime monoNow() const = 0;
    virtual double wallNow() const = 0;  // seconds since 1970-01-01T00:00:00Z

    // The clock the main loop was initialised with (SystemClock before that).
    static Clock& current();
    static void setCurrent(Clock* clock);  // nullptr restores SystemClock

    // Called (on the moving thread) after any virtual clock moves, so loops and timer threads
    // waiting on time re-check. Process-wide; a real clock never calls them.
    static size_t addChangeListener(std::function<void()> listener);
    static void removeChangeListener(size_t id);

protected:
    static void notifyChanged();
};

class SystemClock final : public Clock {
public:
    static SystemClock& instance();
    MonoTime monoNow() const override;
    double wallNow() const override;
};

class VirtualClock final : public Clock {
public:
    static constexpr double kDefaultEpoch = 1709629200.0;  // 2024-03-05T09:00:00Z
    VirtualClock();
    MonoTime monoNow() const override { return m_mono.load(std::memory_order_acquire); }
    double wallNow() const override;
    // Sets the wall time now; monotonic time is untouched (a wall-clock step).
    void set(double wall);
    // Moves monotonic (and wall) time forward; never backwards.
    void advanceTo(MonoTime mono);
    void advanceBy(double seconds) { advanceTo(monoNow() + secondsToNanos(seconds)); }
    // Back to the start state: monotonic 0, wall at kDefaultEpoch.
    void reset();

private:
    std::atomic<MonoTime> m_mono{0};
    std::atomic<double> m_wallBase{kDefaultEpoch};
};

}  // namespace fnd
