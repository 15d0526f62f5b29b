// The first process of tools/netns's PID namespace, so that nothing a run starts outlives it.
//   netns-init <command> [args...]
// Called in the run's other namespaces, it makes a PID namespace and forks its first process,
// which mounts the namespace's own /proc and runs the command. Both pass on INT, TERM and HUP
// sent to them by a process; a terminal's own INT reaches the command, which stays in their
// process group. A hang-up is passed on also when the kernel sent it: the kernel hangs up only a
// closed terminal's session leader, which the outer process is when tools/netns was exec'd as
// one (the command takes a repeated hang-up as one). When the command ends, the first process exits
// with its status and the kernel kills everything left in the namespace; when the outer process
// dies, even by SIGKILL, its death signal kills the first process, and with it the rest. Exits as
// the command did (128
// + the signal when a signal ended it), 1 when the namespace cannot be made.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP};

// The signals waited for: the three passed on and the end of a child.
sigset_t WaitedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kPassedOn) sigaddset(&set, signal);
    sigaddset(&set, SIGCHLD);
    return set;
}

// The first process of a PID namespace gets a signal from outside only when it handles it; the
// handler never runs, as the signals stay blocked and are taken by sigwaitinfo.
void Unreached(int) {}

void HandleWaitedSignals() {
    struct sigaction action {};
    action.sa_handler = Unreached;
    sigemptyset(&action.sa_mask);
    for (int signal : kPassedOn) sigaction(signal, &action, nullptr);
    sigaction(SIGCHLD, &action, nullptr);
}

int ShellStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits for `child` to end, passing on to it the signals a process sent; reaps every other child
// on the way (the first process inherits the namespace's orphans). Returns its shell status.
int RelayUntilEnd(pid_t child, const sigset_t& waited) {
    for (;;) {
        siginfo_t info{};
        if (sigwaitinfo(&waited, &info) < 0) continue;
        if (info.si_signo != SIGCHLD) {
            // The terminal's Ctrl-C (from the kernel) reaches the command's process group itself;
            // its hang-up only the session leader.
            if (info.si_code != SI_KERNEL || info.si_signo == SIGHUP) kill(child, info.si_signo);
            continue;
        }
        int status = 0;
        for (pid_t ended; (ended = waitpid(-1, &status, WNOHANG)) > 0;)
            if (ended == child) return ShellStatus(status);
    }
}

[[noreturn]] void RunCommand(char** argv, const sigset_t& original) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal : kPassedOn) sigaction(signal, &standard, nullptr);
    sigaction(SIGCHLD, &standard, nullptr);
    sigprocmask(SIG_SETMASK, &original, nullptr);
    execvp(argv[0], argv);
    std::fprintf(stderr, "netns: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(errno == ENOENT ? 127 : 126);
}

// The namespace's first process: goes with the outer one, then runs the command.
[[noreturn]] void RunFirstProcess(char** argv, int outerAlive, const sigset_t& waited,
                                  const sigset_t& original) {
    // A death signal asked for after the outer process died would never come: the pipe's
    // end that it held is closed then.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    pollfd outer{outerAlive, POLLIN, 0};
    if (poll(&outer, 1, 0) != 0) _exit(1);
    close(outerAlive);
    // The namespace's own numbers: the outer /proc would show the run's processes under others.
    if (mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        std::fprintf(stderr, "netns: cannot mount /proc for the PID namespace: %s\n",
                     std::strerror(errno));
        _exit(1);
    }
    const pid_t command = fork();
    if (command < 0) {
        std::fprintf(stderr, "netns: cannot start the command: %s\n", std::strerror(errno));
        _exit(1);
    }
    if (command == 0) RunCommand(argv, original);
    std::exit(RelayUntilEnd(command, waited));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: netns-init <command> [args...]\n");
        return 2;
    }
    const sigset_t waited = WaitedSignals();
    sigset_t original;
    sigprocmask(SIG_BLOCK, &waited, &original);  // none is lost before the waits begin
    HandleWaitedSignals();
    if (unshare(CLONE_NEWPID) != 0) {
        std::fprintf(stderr, "netns: cannot make a PID namespace: %s\n", std::strerror(errno));
        return 1;
    }
    int alive[2];
    if (pipe2(alive, O_CLOEXEC) != 0) return 1;
    const pid_t first = fork();
    if (first < 0) {
        std::fprintf(stderr, "netns: cannot start the namespace: %s\n", std::strerror(errno));
        return 1;
    }
    if (first == 0) {
        close(alive[1]);
        RunFirstProcess(argv + 1, alive[0], waited, original);
    }
    close(alive[0]);
    return RelayUntilEnd(first, waited);
}
