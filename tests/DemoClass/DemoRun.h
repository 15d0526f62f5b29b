// The demo class program (or its console alone) run by a test: started in a process group of
// its own with its options and extra environment (or, given a terminal, as the leader of a
// session of its own on that terminal), its merged output read through a pipe with bounded
// waits (poll), stopped as Ctrl-C would, killed with what it started when it does not stop.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ChildOutput.h"
#include "tests/support/ChildStop.h"

extern char** environ;

namespace demo_test {

class DemoRun {
public:
    // A stuck console is killed by the demo after half of it.
    static constexpr int kStopMs = test_support::kStopMs;
    // `environment`: VAR=value entries that replace the process's own of those names.
    // `terminal`: a terminal's path, which becomes its input and controlling terminal.
    DemoRun(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& terminal = {}) {
        int fds[2], input[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        if (pipe2(input, O_CLOEXEC) != 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        close(input[1]);  // its input is a closed pipe, as in `true | classroom-demo`
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (terminal.empty())
            posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        else  // opened after setsid: the session's controlling terminal
            posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& given : environment)
                replaced |=
                    entry.compare(0, given.find('=') + 1, given, 0, given.find('=') + 1) == 0;
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes,
                                 terminal.empty() ? POSIX_SPAWN_SETPGROUP : POSIX_SPAWN_SETSID);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        close(input[0]);
        m_output.reset(fds[0]);
    }
    ~DemoRun() { stop(); }
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    size_t count(const std::string& text) const { return m_output.count(text); }
    // Reads until `wanted` occurrences of `text` were seen, or `ms` passed in all.
    bool waitFor(const std::string& text, size_t wanted, int ms) {
        return m_output.waitFor(text, wanted, ms);
    }
    // The programs' start: gives up only when their output falls silent for long.
    bool waitForStart(const std::string& text, size_t wanted) {
        return m_output.waitForStart(text, wanted);
    }
    // Reads whatever comes for `ms` (a bounded pause that keeps the pipe drained).
    void drainFor(int ms) { m_output.drainFor(ms); }
    // Sends `signal` (Ctrl-C by default) and reads until the program ended, at most `ms`; then
    // what it wrote last. Its status as a shell reports it; -1 when it had to be killed.
    int stop(int ms = kStopMs, int signal = SIGINT) {
        if (m_pid <= 0) return m_status;
        const test_support::ChildEnd end = test_support::StopChild(
            m_pid, signal, ms, [this](int wait) { m_output.readFor(wait); });
        m_output.drainFor(test_support::kKilledWaitMs);  // until its console's end closed it too
        m_status = end.killed ? -1 : end.shellStatus();
        m_exited = end.reaped && !end.killed && WIFEXITED(end.status);
        m_pid = -1;
        return m_status;
    }
    // Sends `signal` to the program alone, leaving its end to endsWithin or stop.
    void signal(int signal) {
        if (m_pid > 0) kill(m_pid, signal);
    }
    // Sends `signal` to its whole process group, as a service manager's stop does.
    void signalGroup(int signal) {
        if (m_pid > 0) kill(-m_pid, signal);
    }
    // Reads until every writer of its output closed it, at most `ms`: the program and what it
    // started ended.
    bool endsWithin(int ms) {
        m_output.drainFor(ms);
        return m_output.ended();
    }
    // Once stopped: it returned from main (or called exit) rather than being ended by a signal.
    bool exited() const { return m_exited; }
    const std::string& log() const { return m_output.log(); }

private:
    pid_t m_pid = -1;
    int m_status = -1;
    bool m_exited = false;
    test_support::ChildOutput m_output;
};

}  // namespace demo_test
