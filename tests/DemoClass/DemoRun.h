// The demo class program run by a test: started with its options and extra environment, its
// merged output read through a pipe with bounded waits (poll), stopped as Ctrl-C would.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/ChildOutput.h"

extern char** environ;

namespace demo_test {

class DemoRun {
public:
    // `environment`: VAR=value entries that replace the process's own of those names.
    DemoRun(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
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
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_output.reset(fds[0]);
    }
    ~DemoRun() { stop(); }
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    bool running() const { return m_pid > 0; }
    size_t count(const std::string& text) const { return m_output.count(text); }
    // Reads until `wanted` occurrences of `text` were seen, or `ms` passed in all.
    bool waitFor(const std::string& text, size_t wanted, int ms) {
        return m_output.waitFor(text, wanted, ms);
    }
    // Reads whatever comes for `ms` (a bounded pause that keeps the pipe drained).
    void drainFor(int ms) { m_output.drainFor(ms); }
    // Ctrl-C; reads until the demo and its console closed the pipe (at most `ms`), reaps the
    // demo and returns its exit status (-1 when it did not end by itself).
    int stop(int ms = 30000) {
        if (m_pid <= 0) return m_status;
        kill(m_pid, SIGINT);
        m_output.drainFor(ms);  // until both programs closed the pipe
        // Closed, the demo is exiting and is reaped at once; still open, it is killed.
        if (!m_output.ended()) kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_status = m_output.ended() && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
        return m_status;
    }
    const std::string& log() const { return m_output.log(); }

private:
    pid_t m_pid = -1;
    int m_status = -1;
    test_support::ChildOutput m_output;
};

}  // namespace demo_test
