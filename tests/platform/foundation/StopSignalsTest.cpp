// The shared stop signals, each row in a child process of its own (a second stop ends the
// process) on a virtual clock: the first stop signal is kept and wakes its descriptor; the same
// signal again at once (a group-wide stop arriving directly and through a relay) and a repeated
// hang-up are the same stop; another signal during the stop ends the process at once with 128 +
// its number, unless the stop holds it until its release, which returns it; a stop stuck for
// kHoldMs is cut by the next signal, and by one it held once the time has passed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <vector>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/StopSignals.h"

namespace {

using fnd::stopsignals::kHoldMs;

struct Raised {
    Raised(int signal, int atMs = 0) : signal(signal), atMs(atMs) {}
    int signal;
    int atMs;  // the clock's time when it is raised
};

struct StopRow {
    const char* name;
    std::vector<Raised> signals;  // one after the other
    int exitStatus;  // the child's: the kept signal (the held one) when it lived on, else 128 + one
    bool hold = false;  // the stop holds others until its release
    int goesOnMs;       // how long the stop goes on after the last signal before it releases
    std::vector<int> afterRelease;  // raised after the release
};
void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

const StopRow kStopRows[] = {
    {"OneStop", {SIGTERM}, SIGTERM, false, 0, {}},
    {"TheSameStopTwiceAtOnce", {SIGINT, SIGINT, SIGINT}, SIGINT, false, 0, {}},
    {"RepeatedHangUps", {SIGHUP, SIGHUP}, SIGHUP, false, 0, {}},
    {"AnotherSignalDuringTheStop", {SIGINT, SIGTERM}, 128 + SIGTERM, false, 0, {}},
    {"AnInterruptAfterAHangUp", {SIGHUP, SIGINT}, 128 + SIGINT, false, 0, {}},
    {"AnotherHeldUntilTheRelease", {SIGTERM, SIGINT}, SIGINT, true, 0, {}},
    {"TheFirstOtherHeld", {SIGHUP, SIGINT, SIGTERM}, SIGINT, true, 0, {}},
    {"TheSameStopHoldsNothing", {SIGTERM, SIGTERM}, 0, true, 0, {}},
    {"AnotherAfterTheReleaseEnds", {SIGTERM}, 128 + SIGINT, true, 0, {SIGINT}},
    // A stop not released kHoldMs after its signal is stuck.
    {"AnotherJustBeforeTheStopIsStuckIsHeld",
     {SIGTERM, {SIGINT, kHoldMs - 1}},
     SIGINT,
     true,
     0,
     {}},
    {"AStuckStopEndsAtTheNext", {SIGTERM, {SIGINT, kHoldMs}}, 128 + SIGINT, true, 0, {}},
    {"AStuckStopEndsAtTheSameAgain", {SIGINT, {SIGINT, kHoldMs}}, 128 + SIGINT, true, 0, {}},
    // Ctrl-C twice: the second is held, and ends the stop by itself once it is stuck.
    {"CtrlCTwiceHeldWhileTheStopIsNotStuck", {SIGINT, {SIGINT, 500}}, SIGINT, true, 1499, {}},
    {"CtrlCTwiceEndsAStopThatStaysStuck", {SIGINT, {SIGINT, 500}}, 128 + SIGINT, true, 1500, {}},
    {"TheFirstHeldEndsAStopThatStaysStuck",
     {SIGTERM, {SIGHUP, 1}, {SIGINT, 2}},
     128 + SIGHUP,
     true,
     kHoldMs,
     {}},
};

class StopSignalsTest : public ::testing::TestWithParam<StopRow> {};

TEST_P(StopSignalsTest, KeepsTheFirstStopAndEndsAtAnother) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const StopRow& row = GetParam();
        fnd::VirtualClock clock;
        fnd::Clock::setCurrent(&clock);
        fnd::stopsignals::Catch(false);
        if (row.hold) fnd::stopsignals::HoldOthersUntilReleased();
        if (fnd::stopsignals::Received() != 0) _exit(100);
        for (const Raised& raised : row.signals) {
            clock.advanceTo(fnd::MonoTime{raised.atMs} * 1000000);
            raise(raised.signal);
        }
        pollfd woken{fnd::stopsignals::WakeDescriptor(), POLLIN, 0};
        if (poll(&woken, 1, 0) != 1) _exit(101);
        if (fnd::stopsignals::Received() != row.signals.front().signal) _exit(102);
        if (!row.hold) _exit(fnd::stopsignals::Received());
        if (row.goesOnMs > 0)
            clock.advanceTo(clock.monoNow() + fnd::MonoTime{row.goesOnMs} * 1000000);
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
