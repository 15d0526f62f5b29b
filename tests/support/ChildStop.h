// Ending a child process in bounded time, whatever state it is in: a polite signal, SIGKILL
// after a grace, and a reap that waits a bounded time after the kill. When the child leads a
// process group, what is left of the group is killed once the child ended, however it ended:
// what it started goes too. Test thread only; header only.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>

namespace test_support {

struct ChildEnd {
    bool reaped = false;  // false: still there even after SIGKILL, or not this process's child
    bool killed = false;  // it outlived its grace and was sent SIGKILL
    int status = 0;       // the wait status, once reaped
    // As a shell reports it: the exit status, or 128 + the signal that ended it; -1 when it
    // was not reaped.
    int shellStatus() const {
        if (!reaped) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

// A polite stop's bound (the grace before the kill): every stop measured, sanitized on a loaded
// machine, took under 3 s.
constexpr int kStopMs = 20000;

// How long a killed process is waited for: SIGKILL cannot be caught, only a process stuck in
// the kernel takes longer.
constexpr int kKilledWaitMs = 10000;

// Sends `signal` (none when 0) to `pid`, waits up to `graceMs` for it to end, then SIGKILLs it
// (its group when it leads one) and waits up to kKilledWaitMs; once it is reaped, SIGKILLs
// what is left of its group. `idle(ms)` is what waiting does, at most `ms` at a time (a
// reader of the child's output keeps its pipe from filling); without it, waiting is a poll on
// the process itself.
inline ChildEnd StopChild(pid_t pid, int signal, int graceMs,
                          const std::function<void(int)>& idle = {}) {
    using Clock = std::chrono::steady_clock;
    ChildEnd end;
    if (pid <= 0) return end;
    const bool leadsGroup = getpgid(pid) == pid;
    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    const auto wait = [&](int ms) {
        if (idle) {
            idle(std::min(ms, 100));
        } else {
            pollfd exited{pidFd, POLLIN, 0};
            poll(pidFd >= 0 ? &exited : nullptr, pidFd >= 0 ? 1 : 0, std::min(ms, 100));
        }
    };
    enum class Wait { kEnded, kRunning, kNotOurs };
    // Left unreaped: while it is a zombie its number, and so its group's, cannot be reused.
    const auto endWithin = [&](int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            siginfo_t info{};
            const int done =
                waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
            if (done == 0 && info.si_pid == pid) return Wait::kEnded;
            if (done < 0 && errno != EINTR) return Wait::kNotOurs;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return Wait::kRunning;
            wait(static_cast<int>(left.count()));
        }
    };
    if (signal != 0) kill(pid, signal);
    Wait state = endWithin(graceMs);
    if (state == Wait::kRunning) {
        end.killed = true;
        kill(leadsGroup ? -pid : pid, SIGKILL);
        state = endWithin(kKilledWaitMs);
    }
    if (state == Wait::kEnded) {
        // A child that ended on its own can leave children behind, holding the test's pipes.
        if (leadsGroup) kill(-pid, SIGKILL);
        pid_t reaped;
        while ((reaped = waitpid(pid, &end.status, 0)) < 0 && errno == EINTR) {
        }
        end.reaped = reaped == pid;
    }
    if (pidFd >= 0) close(pidFd);
    return end;
}

}  // namespace test_support
