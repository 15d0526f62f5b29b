// The shared stop signals, each row in a child process of its own (a second stop ends the
// process): the first stop signal is kept and wakes its descriptor; the same signal again at
// once (a group-wide stop arriving directly and through a relay) and a repeated hang-up are the
// same stop; another signal during the stop ends the process at once with 128 + its number,
// unless the stop holds it until its release, which returns it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <vector>

#include "Platform/Foundation/StopSignals.h"

namespace {

struct StopRow {
    const char* name;
    std::vector<int> signals;  // raised one after the other, at once
    int exitStatus;  // the child's: the kept signal (the held one) when it lived on, else 128 + one
    bool hold = false;              // the stop holds others until its release
    std::vector<int> afterRelease;  // raised after the release
};
void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

const StopRow kStopRows[] = {
    {"OneStop", {SIGTERM}, SIGTERM, false, {}},
    {"TheSameStopTwiceAtOnce", {SIGINT, SIGINT, SIGINT}, SIGINT, false, {}},
    {"RepeatedHangUps", {SIGHUP, SIGHUP}, SIGHUP, false, {}},
    {"AnotherSignalDuringTheStop", {SIGINT, SIGTERM}, 128 + SIGTERM, false, {}},
    {"AnInterruptAfterAHangUp", {SIGHUP, SIGINT}, 128 + SIGINT, false, {}},
    {"AnotherHeldUntilTheRelease", {SIGTERM, SIGINT}, SIGINT, true, {}},
    {"TheFirstOtherHeld", {SIGHUP, SIGINT, SIGTERM}, SIGINT, true, {}},
    {"TheSameStopHoldsNothing", {SIGTERM, SIGTERM}, 0, true, {}},
    {"AnotherAfterTheReleaseEnds", {SIGTERM}, 128 + SIGINT, true, {SIGINT}},
};

class StopSignalsTest : public ::testing::TestWithParam<StopRow> {};

TEST_P(StopSignalsTest, KeepsTheFirstStopAndEndsAtAnother) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const StopRow& row = GetParam();
        fnd::stopsignals::Catch(false);
        if (row.hold) fnd::stopsignals::HoldOthersUntilReleased();
        if (fnd::stopsignals::Received() != 0) _exit(100);
        for (const int signal : row.signals) raise(signal);
        pollfd woken{fnd::stopsignals::WakeDescriptor(), POLLIN, 0};
        if (poll(&woken, 1, 0) != 1) _exit(101);
        if (fnd::stopsignals::Received() != row.signals.front()) _exit(102);
        if (!row.hold) _exit(fnd::stopsignals::Received());
        const int held = fnd::stopsignals::Release();
        for (const int signal : row.afterRelease) raise(signal);
        _exit(held);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Rows, StopSignalsTest, ::testing::ValuesIn(kStopRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
