// The descriptor limit a start raises: a session's default soft limit goes up to the hard one;
// and what is left of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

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

// What is left follows what is opened and the limit itself, down to none.
TEST(ProcessLimitsTest, FreeDescriptorsCountWhatTheSoftLimitLeaves) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const uint64_t before = fnd::freeDescriptors();
    ASSERT_GT(before, 16u);
    std::vector<int> opened;
    for (int i = 0; i < 10; ++i) opened.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(std::count(opened.begin(), opened.end(), -1), 0);
    EXPECT_EQ(fnd::freeDescriptors(), before - 10);

    rlimit low = saved;
    low.rlim_cur = saved.rlim_cur - (before - 10) + 3;  // three left
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    EXPECT_EQ(fnd::freeDescriptors(), 3u);
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) opened.push_back(fd);
    EXPECT_EQ(fnd::freeDescriptors(), 0u);
    for (int fd : opened) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(fnd::freeDescriptors(), before);
}

}  // namespace
