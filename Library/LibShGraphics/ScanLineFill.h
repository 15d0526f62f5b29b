// ScanLineFill: the flood fill's pixel work. Fills the 4-connected area of one exact pixel value
// around a seed, one row run at a time, marking filled samples in place instead of keeping a
// visited set. A row is scanned only under the runs of the row it came from, a narrow corridor
// is walked row by row without stacking, and pending runs wait on a stack that grows, so none
// is lost. Any thread, one call per buffer at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class ScanLineFill {
public:
    // `samples` holds width × height pixels row after row and is overwritten with `fill` where
    // filled; `result` (same size, zeroed by the caller) receives `fill` at the same pixels.
    // Returns the number of pixels filled: 0 for a seed outside, or already of the fill value.
    static size_t fill(uint32_t* samples, uint32_t* result, int width, int height, int seedX,
                       int seedY, uint32_t fill);
};
