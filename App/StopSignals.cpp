#include "App/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

// Atomic, not sig_atomic_t: two threads may take two signals at the same moment, and only one
// may be the first.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only use a lock-free one");
// The pipe that wakes the main loop: the handler writes its one byte into it.
int g_wakeRead = -1;
int g_wakeWrite = -1;

void OnStopSignal(int signal) {
    int first = 0;
    if (g_signal.compare_exchange_strong(first, signal)) {
        const int saved = errno;
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(g_wakeWrite, &byte, 1);
        errno = saved;
    } else if (!(signal == SIGHUP && first == SIGHUP)) {
        _exit(128 + signal);
    }
}

}  // namespace

void StopSignals::catchThem() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wakeRead = ends[0];
        g_wakeWrite = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;  // the threads' blocking calls go on as before the signal
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignals::received() { return g_signal.load(); }

void StopSignals::whenReceived(std::function<void()> onStop) {
    if (g_wakeRead < 0) return;
    // The application owns it; the byte stays unread, so the loop is woken once only.
    auto* notifier =
        new QSocketNotifier(g_wakeRead, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, onStop = std::move(onStop)] {
                         notifier->setEnabled(false);
                         onStop();
                     });
}
