// The descriptor limit a start raises: a session's default soft limit goes up to the hard one.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>

#include "Platform/Foundation/ProcessLimits.h"

namespace {

TEST(ProcessLimitsTest, TheSoftDescriptorLimitIsRaisedToTheHardOne) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit desktop = saved;
    desktop.rlim_cur = std::min<rlim_t>(saved.rlim_max, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &desktop), 0);
    EXPECT_EQ(fnd::raiseDescriptorLimit(), static_cast<uint64_t>(saved.rlim_max));
    rlimit now{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, saved.rlim_max);
    EXPECT_EQ(now.rlim_max, saved.rlim_max);
    EXPECT_EQ(fnd::raiseDescriptorLimit(), static_cast<uint64_t>(saved.rlim_max));  // again: same
    setrlimit(RLIMIT_NOFILE, &saved);
}

}  // namespace
