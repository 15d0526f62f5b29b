// ConsoleProcess: the console executable started in a sandbox host's network namespace, its
// standard output read line by line; it gets SIGTERM when the demo ends without stopping it.
// Main thread only.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/Sandbox.h"

class ConsoleProcess {
public:
    // Starts `program` with `args` inside the host; false, with the reason in `why`, when it
    // cannot be run.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const sandbox::SandboxHost& host, std::string& why);
    ~ConsoleProcess();

    // The next whole line of its output, waiting at most timeoutMs; nullopt on timeout.
    // Sets `ended` once its output is closed.
    std::optional<std::string> ReadLine(int timeoutMs, bool& ended);
    void Terminate();
    void Kill();
    // Waits for it to end; its exit status (128 + signal when killed).
    int Wait();

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_pending;
};
