// Whiteboard bundles: the 16-byte header {0x00010000, session stamp, route word, u16 kind,
// u16 count} followed by each packet behind its u32 length. The writer builds one from
// whole packets; the reader checks the framing (every length at least 52, within the bytes
// left, equal to the packet's nPacketSize, under the cap) and the type size of each packet
// before handing out views. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace wb {

inline constexpr uint32_t kBundleMagic = 0x00010000;
inline constexpr size_t kBundleHeaderSize = 16;
inline constexpr uint16_t kBundleKindClass = 1;
inline constexpr uint16_t kBundleKindIndividual = 2;  // detail (2) and comment (3) canvases
inline constexpr uint32_t kRouteTeacher = 0;
inline constexpr uint32_t kRouteCoDraw = 1;  // a student's packets that join the class board

struct WbBundleHeader {
    uint32_t magic = kBundleMagic;
    uint32_t sessionStamp = 0;
    uint32_t route = kRouteTeacher;
    uint16_t kind = kBundleKindClass;
    uint16_t count = 0;
};

// 2 when the first packet's canvas is 2 or 3, else 1.
uint16_t BundleKindFor(uint32_t firstCanvasId);

// Count and kind in `header` are ignored: the count is packets.size(), the kind follows
// BundleKindFor unless forceKind is not 0. Empty when more than 65535 packets are given.
std::vector<uint8_t> MakeBundle(const WbBundleHeader& header,
                                const std::vector<std::span<const uint8_t>>& packets,
                                uint16_t forceKind = 0);

enum class BundleCheck {
    Ok,
    TooShort,    // under 16 bytes
    BadMagic,    // first word not 0x00010000: ignored whole
    BadFraming,  // a length word or packet that does not fit: the rest cannot be trusted
};
const char* BundleCheckName(BundleCheck check);

struct WbBundleView {
    WbBundleHeader header;
    std::vector<std::span<const uint8_t>> packets;      // each passed CheckPacket
    std::array<uint32_t, kPacketCheckCount> dropped{};  // packets skipped, by PacketCheck
};

// On Ok, packets holds the well-formed packets in bundle order; a framed packet that fails
// its own check is skipped and counted in dropped.
BundleCheck ParseBundle(std::span<const uint8_t> bytes, WbBundleView& out);

}  // namespace wb
