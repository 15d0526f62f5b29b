// The process's stop signals, shared by the console and the demo class: SIGINT (Ctrl-C),
// SIGTERM (a service manager's stop) and SIGHUP (a closed terminal). The first asks for a stop:
// it is kept, and the wake-up descriptor becomes readable. Another one while the stop runs ends
// the process at once with 128 + its number, so a stuck stop can always be interrupted, except
// - the same signal again within kRepeatWindowMs: one stop sent to a whole process group reaches
//   a program directly and again through the relays of tools/netns;
// - a hang-up after a hang-up: a closed terminal sends it more than once (the shell passes it on
//   to its jobs, the kernel to the session leader and the foreground group).
// A program whose stop first tells others it is going (the console, its students) holds another
// signal until it calls Release, so only what is slow after that can be cut; a stop that has not
// released kHoldMs after the first signal is stuck, and the one held then ends it by itself.
// Time is the platform clock's (fnd::Clock::current()).
// The handler only uses atomics, the clock, write, timer_settime and _exit.
#pragma once

namespace fnd::stopsignals {

inline constexpr int kRepeatWindowMs = 250;
// A stop that has not released by then is stuck: another signal ends it at once.
inline constexpr int kHoldMs = 2000;

// First thing in main, on the main thread, before any thread starts. `restartCalls`: blocking
// calls interrupted by the signal go on (SA_RESTART) instead of failing with EINTR.
void Catch(bool restartCalls);
// The signal that asked for the stop, 0 while none came. Any thread.
int Received();
// Readable once a stop signal came (nothing reads it, so it stays readable); -1 before Catch or
// when no pipe could be made.
int WakeDescriptor();
// After Catch, on the main thread: from here another stop signal during the stop is held until
// Release, or ends the process at once when the first came kHoldMs before it; one held ends it
// when kHoldMs have passed since the first.
void HoldOthersUntilReleased();
// What must not be cut is done: returns the signal held meanwhile (0 when none; the caller ends
// the process with 128 + it); from here another ends the process at once.
int Release();

}  // namespace fnd::stopsignals
