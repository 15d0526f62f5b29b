// Compressed and raw video as the platform's video services exchange them, without a UI.
// A VideoSampleBuffer is one H.264 access unit in the form a hardware compression session
// hands out and a display layer takes in: NAL units each behind a 4-byte big-endian length,
// with the stream's avcC record as its format description. A VideoImageBuffer is one raw
// picture handed to an encoder. Plain values, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace media {

struct VideoSampleBuffer {
    std::vector<uint8_t> formatDescription;  // avcC record
    std::vector<uint8_t> data;               // length-prefixed NAL units
    int64_t presentationTimeValue = 0;
    int32_t presentationTimeScale = 0;
    bool keyFrame = false;
};

// Packed 4-byte pixels in memory order blue, green, red, alpha; rows bytesPerRow apart. The
// pixels are borrowed for the call that receives the buffer.
struct VideoImageBuffer {
    int width = 0;
    int height = 0;
    size_t bytesPerRow = 0;
    std::span<const uint8_t> pixels;
};

// NAL units (header byte first, no start code) joined behind 4-byte big-endian lengths.
std::vector<uint8_t> LengthPrefixedNalUnits(const std::vector<std::span<const uint8_t>>& units);

}  // namespace media
