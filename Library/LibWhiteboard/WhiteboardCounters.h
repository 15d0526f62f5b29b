// CWhiteboardCounters: a pair of class-wide counters, the next graph id and the next finish
// number. The whiteboard server owns the class pair (and a separate pair while commenting);
// handlers under own numbering keep their own. Main thread only.
#pragma once

#include <cstdint>

struct CWhiteboardCounters {
    uint32_t nGraphID = 0;
    uint32_t nFinishNo = 0;

    uint32_t NextGraphID() { return nGraphID++; }
    uint32_t NextFinishNo() { return nFinishNo++; }
    void Reset() { nGraphID = nFinishNo = 0; }
};
