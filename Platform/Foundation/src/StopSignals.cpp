#include "Platform/Foundation/StopSignals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

namespace fnd::stopsignals {

namespace {

// Atomics, not sig_atomic_t: two threads may take two signals at the same moment, and only one
// may be the first.
std::atomic<int> g_signal{0};
std::atomic<int64_t> g_firstAtMs{0};  // 0 while the first is being noted
// kNotHolding, or kNothingHeld, or the signal held until Release.
constexpr int kNotHolding = -1;
constexpr int kNothingHeld = 0;
std::atomic<int> g_held{kNotHolding};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only use lock-free ones");
static_assert(std::atomic<int64_t>::is_always_lock_free, "the handler may only use lock-free ones");
int g_wakeRead = -1;
int g_wakeWrite = -1;

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + 1;
}

// Another stop: held while the stop holds them and is not stuck, else the end.
void HoldOrEnd(int signal, int64_t now) {
    int held = g_held.load();
    while (held != kNotHolding) {
        const int64_t firstAt = g_firstAtMs.load();
        if (firstAt != 0 && now - firstAt >= kHoldMs) break;
        if (held != kNothingHeld) return;  // the first one held is the one the end reports
        if (g_held.compare_exchange_weak(held, signal)) return;
    }
    _exit(128 + signal);
}

void OnStopSignal(int signal) {
    const int saved = errno;
    const int64_t now = NowMs();
    int first = 0;
    if (g_signal.compare_exchange_strong(first, signal)) {
        g_firstAtMs.store(now);
        if (g_wakeWrite >= 0) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = write(g_wakeWrite, &byte, 1);
        }
    } else if (signal != first) {
        HoldOrEnd(signal, now);
    } else if (signal != SIGHUP) {
        const int64_t firstAt = g_firstAtMs.load();
        if (firstAt != 0 && now - firstAt >= kRepeatWindowMs) HoldOrEnd(signal, now);
    }
    errno = saved;
}

}  // namespace

void Catch(bool restartCalls) {
    int ends[2];
    if (g_wakeRead < 0 && pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wakeRead = ends[0];
        g_wakeWrite = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = restartCalls ? SA_RESTART : 0;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int Received() { return g_signal.load(); }

int WakeDescriptor() { return g_wakeRead; }

void HoldOthersUntilReleased() { g_held.store(kNothingHeld); }

int Release() {
    const int held = g_held.exchange(kNotHolding);
    return held == kNotHolding ? 0 : held;
}

}  // namespace fnd::stopsignals
