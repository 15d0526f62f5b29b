#include "Platform/Foundation/StopSignals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <iterator>

#include "Platform/Foundation/Clock.h"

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
// A timer for each stop signal, which sends it again: a held one comes back once the stop is
// stuck, so it needs no further signal to end it. Only a held one ends the stop this way: the
// timer's signal after the release (whose caller ends the process) changes nothing.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
timer_t g_resend[std::size(kStopSignals)];
bool g_resendMade = false;

// The platform's clock (read through atomics, or clock_gettime), 1 at its start.
int64_t NowMs() { return Clock::current().monoNow() / 1000000 + 1; }

// Async-signal-safe: timer_settime only.
void ResendWhenStuck(int signal, int64_t now) {
    if (!g_resendMade) return;
    const int64_t firstAt = g_firstAtMs.load();
    const int64_t leftMs = firstAt == 0 ? kHoldMs : firstAt + kHoldMs - now;
    itimerspec when{};
    when.it_value.tv_sec = leftMs / 1000;
    when.it_value.tv_nsec = leftMs % 1000 * 1000000;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        if (kStopSignals[i] == signal) timer_settime(g_resend[i], 0, &when, nullptr);
}

// The timer's signal, and a clock that moves only when told (a test's), end a stop stuck while
// it holds a signal.
void EndIfStuckHolding() {
    const int held = g_held.load();
    const int64_t firstAt = g_firstAtMs.load();
    if (held > kNothingHeld && firstAt != 0 && NowMs() - firstAt >= kHoldMs) _exit(128 + held);
}

// Another stop: held while the stop holds them and is not stuck, else the end.
void HoldOrEnd(int signal, int64_t now) {
    int held = g_held.load();
    while (held != kNotHolding) {
        const int64_t firstAt = g_firstAtMs.load();
        if (firstAt != 0 && now - firstAt >= kHoldMs) break;
        if (held != kNothingHeld) return;  // the first one held is the one the end reports
        if (g_held.compare_exchange_weak(held, signal)) {
            ResendWhenStuck(signal, now);
            return;
        }
    }
    _exit(128 + signal);
}

void OnStopSignal(int signal, siginfo_t* info, void*) {
    const int saved = errno;
    const int64_t now = NowMs();
    int first = 0;
    if (info && info->si_code == SI_TIMER) {
        EndIfStuckHolding();
    } else if (g_signal.compare_exchange_strong(first, signal)) {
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
    action.sa_sigaction = OnStopSignal;
    action.sa_flags = SA_SIGINFO | (restartCalls ? SA_RESTART : 0);
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
    Clock::current();  // made now: the handler reads it
    static const bool kResendReady = [] {
        Clock::addChangeListener(EndIfStuckHolding);
        for (size_t i = 0; i < std::size(kStopSignals); ++i) {
            sigevent resend{};
            resend.sigev_notify = SIGEV_SIGNAL;
            resend.sigev_signo = kStopSignals[i];
            if (timer_create(CLOCK_MONOTONIC, &resend, &g_resend[i]) != 0) return false;
        }
        return true;
    }();
    g_resendMade = kResendReady;
}

int Received() { return g_signal.load(); }

int WakeDescriptor() { return g_wakeRead; }

void HoldOthersUntilReleased() { g_held.store(kNothingHeld); }

int Release() {
    const int held = g_held.exchange(kNotHolding);
    return held == kNotHolding ? 0 : held;
}

}  // namespace fnd::stopsignals
