// The console's stop signals over the shared catcher (Platform/Foundation/StopSignals.h): the
// first of SIGINT, SIGTERM and SIGHUP asks for a stop and wakes the main loop at once; another
// one while the stop runs is held until the students are told, or the stop has hung for two
// seconds since the first, then ends the process at once, with 128 + its number (the same one
// again within a moment, or a repeated hang-up, is the same stop).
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
    // Main thread, once the students are told the class ended: the signal held meanwhile, 0 when
    // none; from here another ends the process at once.
    static int studentsTold();
};
