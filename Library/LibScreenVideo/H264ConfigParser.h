// A self-contained reader of the picture size from the first sequence parameter set found in
// an Annex B byte stream: the displayed (cropped) size and the coded size. Pure functions;
// any thread.
#pragma once

#include <cstdint>

#include "Platform/Foundation/Geometry.h"

// Reads one ue(v) from a bit buffer of `length` bytes at bit position `pos` (advanced).
// 0 at or past the end, or when the code runs past it.
uint32_t Ue(const char* buffer, unsigned int length, unsigned int& pos);

class H264ConfigParser {
public:
    // (0, 0) when no SPS is read.
    static CGSize sizeFromSPSWithLength(const uint8_t* stream, int length);
    static CGSize dataSizeFromSPSWithLength(const uint8_t* stream, int length);
};
