// The whiteboard's 40-byte network record: the two group addresses and ports, and the
// reliable multicast's rate, window, redundancy, datagram payload and group size. The
// teacher's server reads it to build its network; the same bytes travel to the students in
// the start command, so every value is checked against what the reliable multicast can
// take before anything is built from it. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace wb {

inline constexpr size_t kNetworkParamsSize = 40;
// The reliable multicast's own limits (payload bytes per datagram, datagrams per group).
inline constexpr uint16_t kMaxPayloadSize = 8191;
inline constexpr uint16_t kMaxGroupSize = 128;

struct WbNetworkParams {
    uint32_t drawGroup = 0;    // commands and blocks; network byte order
    uint16_t drawPort = 0;     // host order
    uint32_t bundleGroup = 0;  // reliable multicast of bundles; network byte order
    uint16_t bundlePort = 0;
    float kbps = 0;
    float windowSeconds = 0;
    float redundancy = 0;
    uint16_t payloadSize = 0;
    uint16_t groupSize = 0;
};

// False for fewer than 40 bytes, a zero port, a rate or window that is not a positive
// finite number, a negative or non-finite redundancy, or a payload or group size outside
// 1..the limits above.
bool ReadNetworkParams(std::span<const uint8_t> bytes, WbNetworkParams& out);
std::array<uint8_t, kNetworkParamsSize> WriteNetworkParams(const WbNetworkParams& params);
// Dotted text of an address in network byte order, as the reliable multicast joins it.
std::string AddressText(uint32_t networkOrder);

}  // namespace wb
