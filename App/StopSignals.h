// The console's stop signals: SIGINT (Ctrl-C), SIGTERM and SIGHUP (a closed terminal). The
// first asks for a stop and wakes the main loop at once; another one while the stop runs ends
// the process at once, with 128 + its number, so a stuck stop can always be interrupted. A
// hang-up after a hang-up is not another: a closed terminal sends it more than once (the shell
// passes it on to its jobs, the kernel to the terminal's foreground group as the shell leaves).
#pragma once

#include <functional>

class StopSignals {
public:
    // First thing in main, on the main thread: the signals are caught from here on.
    static void catchThem();
    // The signal that asked for the stop, 0 while none came. Any thread.
    static int received();
    // Main thread, inside the application: `onStop` runs on its loop once a stop signal came,
    // as soon as the loop runs when one came already.
    static void whenReceived(std::function<void()> onStop);
};
