#include "Platform/Foundation/Clock.h"

#include <time.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace fnd {

namespace {
std::atomic<Clock*> g_current{nullptr};
struct Listeners {
    std::mutex mutex;
    std::vector<std::pair<size_t, std::function<void()>>> list;
    size_t next = 1;
};
Listeners& listeners() {
    static Listeners* l = new Listeners;  // never destroyed: timer threads outlive exit
    return *l;
}

MonoTime readClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<MonoTime>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}
}  // namespace

Clock& Clock::current() {
    Clock* c = g_current.load(std::memory_order_acquire);
    return c ? *c : SystemClock::instance();
}

void Clock::setCurrent(Clock* clock) { g_current.store(clock, std::memory_order_release); }

size_t Clock::addChangeListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> guard(listeners().mutex);
    const size_t id = listeners().next++;
    listeners().list.emplace_back(id, std::move(listener));
    return id;
}

void Clock::removeChangeListener(size_t id) {
    std::lock_guard<std::mutex> guard(listeners().mutex);
    std::erase_if(listeners().list, [id](const auto& l) { return l.first == id; });
}

void Clock::notifyChanged() {
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard<std::mutex> guard(listeners().mutex);
        for (const auto& l : listeners().list) copy.push_back(l.second);
    }
    for (const auto& l : copy) l();
}

SystemClock& SystemClock::instance() {
    static SystemClock* clock = new SystemClock;  // never destroyed: used until exit
    return *clock;
}

MonoTime SystemClock::monoNow() const { return readClock(CLOCK_MONOTONIC); }

double SystemClock::wallNow() const { return static_cast<double>(readClock(CLOCK_REALTIME)) / 1e9; }

VirtualClock::VirtualClock() = default;

double VirtualClock::wallNow() const {
    return m_wallBase.load(std::memory_order_acquire) + nanosToSeconds(monoNow());
}

void VirtualClock::set(double wall) {
    m_wallBase.store(wall - nanosToSeconds(monoNow()), std::memory_order_release);
    notifyChanged();
}

void VirtualClock::advanceTo(MonoTime mono) {
    MonoTime cur = m_mono.load(std::memory_order_acquire);
    while (mono > cur && !m_mono.compare_exchange_weak(cur, mono, std::memory_order_acq_rel)) {
    }
    notifyChanged();
}

void VirtualClock::reset() {
    m_mono.store(0, std::memory_order_release);
    m_wallBase.store(kDefaultEpoch, std::memory_order_release);
    notifyChanged();
}

}  // namespace fnd
