// Checks that root's rights would pass regardless, run in a child process that drops to an id
// no file of the test's belongs to. Test thread only; header only.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/ChildStop.h"

namespace test_support {

// Root, and every id the sandbox maps, can take it.
constexpr uid_t kUnprivilegedId = 65534;

// Runs `checks` in a child under kUnprivilegedId; `folder` (whose parent the child must reach)
// becomes the child's. The child's failures print as they happen and fail the test through
// its exit status.
inline void AsUnprivilegedUser(const std::string& folder, const std::function<void()>& checks) {
    ASSERT_EQ(::chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 &&
                             ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
                             ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
        if (dropped) checks();
        std::fflush(stdout);
        ::_exit(!dropped ? 2 : ::testing::Test::HasFailure() ? 1 : 0);
    }
    // Its checks take well under a second; a child stuck past the bound is killed.
    const ChildEnd end = StopChild(child, 0, kStopMs);
    EXPECT_TRUE(end.reaped && !end.killed && WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0)
        << "the unprivileged checks ended as " << end.shellStatus() << " (2: no such id here)";
}

}  // namespace test_support
