// The student side's start record: what the student program knows about itself when its works
// start. Written once at start-up (and by tests), read on the main thread.
#pragma once

#include <cstdint>

struct tagSTUDENT_START_PARAMS {
    uint32_t dwLocalIp = 0;  // the interface the student's casts are received on, network order
};

extern tagSTUDENT_START_PARAMS g_params;
