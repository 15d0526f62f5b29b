// The stream settings of the screen sandbox tests, and records of every tag for the carrier
// tests, from a few bytes up to a carrier's limit, with deterministic contents so that a
// receiver's copy can be compared byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "Library/LibDeskMonitor/ScreenFrameFormat.h"

namespace screentest {

// Channel 1's broadcast stream, at a rate no test frame waits on.
inline constexpr const char* kGroup = "225.2.2.11";  // channel 1's broadcast group
inline constexpr uint16_t kPort = 1 * 512 + 5030;
inline constexpr float kRateKbps = 30000;
inline constexpr uint16_t kPayloadSize = 1440;
inline constexpr uint16_t kGroupSize = 16;

inline std::vector<uint8_t> Filler(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

// Every tag once, then an H.264 record of exactly largest bytes.
inline std::vector<std::vector<uint8_t>> RecordsOfEveryTag(uint32_t largest) {
    std::vector<std::vector<uint8_t>> records;
    records.push_back(screen::BuildCursorPosRecord(1, 640, 360));
    records.push_back(screen::BuildCursorRecord(2, Filler(30, 2)));
    records.push_back(screen::BuildBitmapRecord(screen::kTagBitmap, 3, 1024, 768, {0, 0, 64, 64},
                                                Filler(5000, 3)));
    auto jpegBody = Filler(40 + 3000, 4);
    jpegBody[0] = 40, jpegBody[1] = jpegBody[2] = jpegBody[3] = 0;  // biSize 40
    jpegBody[14] = 24, jpegBody[15] = 0;                            // 24 bits
    jpegBody[16] = jpegBody[17] = jpegBody[18] = jpegBody[19] = 0;  // BI_RGB
    records.push_back(
        screen::BuildBitmapRecord(screen::kTagJpeg, 4, 1024, 768, {0, 0, 1024, 768}, jpegBody));
    records.push_back(
        screen::BuildH264Record(1366, 768, screen::FrameKind::Parameters, 0, Filler(22, 5)));
    records.push_back(
        screen::BuildH264Record(1366, 768, screen::FrameKind::Key, 6, Filler(1400 - 64, 6)));
    records.push_back(
        screen::BuildH264Record(1366, 768, screen::FrameKind::Other, 7, Filler(1401 - 64, 7)));
    records.push_back(
        screen::BuildH264Record(1366, 768, screen::FrameKind::Other, 8, Filler(largest - 64, 8)));
    return records;
}

}  // namespace screentest
