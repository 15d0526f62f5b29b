// Starting a child program with the argument list and environment built as strings, its
// descriptors rearranged on the way. Test thread only; header only.
#pragma once

#include <spawn.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace test_support {

// This process's environment, one "NAME=value" a string.
inline std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return env;
}

// Starts `args[0]` with `args` and `env`; in the child each `dups` pair's first descriptor is
// put on its second number, then `closes` are closed. The child's pid, or -1.
inline pid_t SpawnProgram(std::vector<std::string> args, std::vector<std::string> env,
                          const std::vector<std::pair<int, int>>& dups,
                          const std::vector<int>& closes = {}) {
    if (args.empty()) return -1;
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [from, to] : dups) posix_spawn_file_actions_adddup2(&actions, from, to);
    for (const int fd : closes) posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace test_support
