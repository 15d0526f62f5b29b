// Packet_Info: an owned copy of one whiteboard packet, as the ordering lists keep them.
// A plain value; its owner's thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/WhiteboardPacket.h"

struct Packet_Info {
    uint32_t length = 0;
    std::vector<uint8_t> packet;  // `length` bytes

    Packet_Info() = default;
    explicit Packet_Info(std::span<const uint8_t> bytes)
        : length(static_cast<uint32_t>(bytes.size())), packet(bytes.begin(), bytes.end()) {}

    std::span<const uint8_t> Bytes() const { return packet; }
    std::span<uint8_t> MutableBytes() { return packet; }
    uint32_t Word(size_t offset) const { return wb::GetWord(packet, offset); }
};
