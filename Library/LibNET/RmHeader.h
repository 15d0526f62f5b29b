// Wire records of the reliable multicast: the 11-byte data/parity header, the 12-byte round
// query, the loss report and the chunk head of packed payloads. Readers take received bytes
// and refuse anything short or out of range; writers fill every byte. No state; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Library/LibComm/ByteCursor.h"

// Header of every data and parity packet; the payload follows it.
struct _ADAPTIVE_FEC_PACKET {
    uint32_t dwSessionId = 0;
    uint16_t wSequence = 0;
    uint16_t wGroup = 0;
    uint16_t wOldestRepairableGroup = 0;
    uint8_t byIndexInGroup = 0;
};

// Round query, sender to G:p+1.
struct _RM_QUERY_PACKET {
    uint32_t dwSessionId = 0;
    uint32_t dwClock = 0;
    uint16_t wRound = 0;
    uint16_t wNewestGroup = 0;
};

struct RmNakEntry {
    uint16_t group = 0;
    uint8_t missing = 0;
};

// Loss report, receiver to the sender's p+2.
struct _RM_NAK_PACKET {
    uint32_t dwSessionId = 0;
    uint32_t dwClock = 0;
    uint16_t wRound = 0;
    uint16_t wCount = 0;
    std::array<RmNakEntry, 476> entries{};
};

namespace rm {

inline constexpr size_t kFecHeaderSize = 11;
inline constexpr size_t kQuerySize = 12;
inline constexpr size_t kNakHeadSize = 12;
inline constexpr size_t kNakEntrySize = 3;
// 476 entries keep a report within the 1,440-byte datagram every peer reads.
inline constexpr size_t kMaxNakEntries = 476;
inline constexpr size_t kMaxDatagram = 1440;
// byIndexInGroup is one byte: at most 128 data packets and 128 parity rows per group.
inline constexpr int kMaxGroupSize = 128;
inline constexpr int kMaxParityRows = 128;

// Chunk head of a packed payload: 13-bit length and three marks.
inline constexpr uint16_t kChunkLengthMask = 0x1FFF;
inline constexpr uint16_t kChunkLastOfFrame = 0x2000;
inline constexpr uint16_t kChunkFirstOfFrame = 0x4000;
inline constexpr uint16_t kChunkLastInPacket = 0x8000;
inline constexpr size_t kChunkHeadSize = 2;
// The payload of a flush packet: one empty chunk, last in its packet.
inline constexpr uint16_t kFlushChunk = kChunkLastInPacket;

bool ReadFecHeader(std::span<const uint8_t> bytes, _ADAPTIVE_FEC_PACKET& header);
void WriteFecHeader(std::span<uint8_t> bytes, const _ADAPTIVE_FEC_PACKET& header);
// Rewrites only the sequence field of a packet laid out by WriteFecHeader.
void WriteFecSequence(std::span<uint8_t> bytes, uint16_t sequence);

bool ReadQuery(std::span<const uint8_t> bytes, _RM_QUERY_PACKET& query);
size_t WriteQuery(std::span<uint8_t> bytes, const _RM_QUERY_PACKET& query);

// Accepts only a report whose count is 1..476 and whose length is exactly 12 + 3n.
bool ReadNak(std::span<const uint8_t> bytes, _RM_NAK_PACKET& nak);
size_t WriteNak(std::span<uint8_t> bytes, const _RM_NAK_PACKET& nak);

// 16-bit serial arithmetic: a is older than b when (b - a) read as signed is positive.
inline int16_t SerialDiff(uint16_t newer, uint16_t older) {
    return static_cast<int16_t>(static_cast<uint16_t>(newer - older));
}
inline bool IsOlder(uint16_t a, uint16_t b) { return SerialDiff(b, a) > 0; }

}  // namespace rm

namespace rm {

// Groups in a send or receive window: the bytes of windowSeconds at kbps (1 kbit = 1,024
// bits) in packets of payloadSize, in groups of k; taken as 16 bits like the peers do.
inline int WindowGroups(float kbps, float windowSeconds, int payloadSize, int k) {
    if (payloadSize <= 0 || k <= 0) return 0;
    const double raw = static_cast<double>(kbps) * windowSeconds * 1024 / 8;
    if (!(raw > 0) || raw > 2147483647.0) return 0;
    const long long bytes = static_cast<long long>(raw);
    const long long packets = (bytes + payloadSize - 1) / payloadSize;
    return static_cast<uint16_t>((packets + k - 1) / k);
}

}  // namespace rm
