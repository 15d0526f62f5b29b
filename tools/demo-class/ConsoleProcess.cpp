#include "tools/demo-class/ConsoleProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ConsoleProcess::Start(const std::string& program, const std::vector<std::string>& args,
                           const sandbox::SandboxHost& host, std::string& why) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // Closed by a successful exec; else it carries the child's errno.
    int execEnds[2];
    if (pipe2(execEnds, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t demo = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // Only async-signal-safe calls between fork and exec. The console stops with the demo,
        // however the demo ends, also when it ended before the death signal was asked for. In a
        // process group of its own, a terminal's Ctrl-C reaches the demo only, which passes on
        // one stop: a second would end the console at once.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) == 0 && getppid() == demo && setpgid(0, 0) == 0 &&
            setns(host.nsFd, CLONE_NEWNET) == 0 && dup2(pipeEnds[1], STDOUT_FILENO) >= 0)
            execv(program.c_str(), argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(execEnds[1], &error, sizeof error);
        _exit(127);
    }
    const int forkError = errno;
    close(pipeEnds[1]);
    close(execEnds[1]);
    if (m_pid < 0) {
        close(pipeEnds[0]);
        close(execEnds[0]);
        why = std::strerror(forkError);
        return false;
    }
    int error = 0;
    ssize_t got;
    while ((got = read(execEnds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(execEnds[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        close(pipeEnds[0]);
        Wait();
        why = std::strerror(error);
        return false;
    }
    m_output = pipeEnds[0];
    return true;
}

ConsoleProcess::~ConsoleProcess() {
    if (m_pid > 0) {
        Terminate();
        Wait();
    }
    if (m_output >= 0) close(m_output);
}

std::optional<std::string> ConsoleProcess::ReadLine(int timeoutMs, bool& ended) {
    ended = false;
    for (;;) {
        if (const auto end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        if (m_output < 0) {
            ended = true;
            return std::nullopt;
        }
        pollfd ready{m_output, POLLIN, 0};
        const int count = poll(&ready, 1, timeoutMs);
        if (count == 0) return std::nullopt;
        if (count < 0) {
            if (errno == EINTR) return std::nullopt;
            ended = true;
            return std::nullopt;
        }
        char buffer[4096];
        const ssize_t got = read(m_output, buffer, sizeof buffer);
        if (got > 0) {
            m_pending.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            close(m_output);
            m_output = -1;
            if (!m_pending.empty()) m_pending += '\n';  // a last line without its end
        }
    }
}

void ConsoleProcess::Terminate() {
    if (m_pid > 0) kill(m_pid, SIGTERM);
}

void ConsoleProcess::Kill() {
    if (m_pid > 0) kill(m_pid, SIGKILL);
}

int ConsoleProcess::Wait() {
    if (m_pid <= 0) return -1;
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}
