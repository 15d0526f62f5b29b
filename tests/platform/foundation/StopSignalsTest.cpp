// The shared stop signals, each row in a child process of its own (a second stop ends the
// process): the first stop signal is kept and wakes its descriptor; the same signal again at
// once (a group-wide stop arriving directly and through a relay) and a repeated hang-up are the
// same stop; another signal during the stop ends the process at once with 128 + its number.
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
    int exitStatus;            // the child's: the kept signal when it lived on, else 128 + one
};
void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

const StopRow kStopRows[] = {
    {"OneStop", {SIGTERM}, SIGTERM},
    {"TheSameStopTwiceAtOnce", {SIGINT, SIGINT, SIGINT}, SIGINT},
    {"RepeatedHangUps", {SIGHUP, SIGHUP}, SIGHUP},
    {"AnotherSignalDuringTheStop", {SIGINT, SIGTERM}, 128 + SIGTERM},
    {"AnInterruptAfterAHangUp", {SIGHUP, SIGINT}, 128 + SIGINT},
};

class StopSignalsTest : public ::testing::TestWithParam<StopRow> {};

TEST_P(StopSignalsTest, KeepsTheFirstStopAndEndsAtAnother) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        fnd::stopsignals::Catch(false);
        if (fnd::stopsignals::Received() != 0) _exit(100);
        for (const int signal : GetParam().signals) raise(signal);
        pollfd woken{fnd::stopsignals::WakeDescriptor(), POLLIN, 0};
        if (poll(&woken, 1, 0) != 1) _exit(101);
        _exit(fnd::stopsignals::Received());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Rows, StopSignalsTest, ::testing::ValuesIn(kStopRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
