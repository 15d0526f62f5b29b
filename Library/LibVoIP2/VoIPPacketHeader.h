// tagVOIPPACKETHEADER: the 13-byte header in front of every media-module packet, and its
// checked reader and writer. Pure functions, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace VoIP2 {

constexpr size_t kVoIPPacketHeaderSize = 13;
constexpr uint16_t kVoiceStreamType = 10;  // the stream type every voice sender uses

enum VoIPPacketFlags : uint8_t {
    kVoIPFlagKey = 0x01,    // meaningful on a frame's last piece
    kVoIPFlagFirst = 0x02,  // first piece of a frame
    kVoIPFlagLast = 0x04,   // last piece of a frame
};

struct tagVOIPPACKETHEADER {
    uint32_t streamId = 0;
    uint32_t timestamp = 0;  // voice: counted in frames
    uint16_t streamType = 0;
    uint16_t sequence = 0;  // per packet, wraps at 65536
    uint8_t flags = 0;
};

// False (and nothing set) when the packet is shorter than the header; payload is the rest.
bool ReadVoIPPacketHeader(std::span<const uint8_t> packet, tagVOIPPACKETHEADER& header,
                          std::span<const uint8_t>& payload);

// Header then payload into out; the bytes written, or 0 when out is too small.
size_t WriteVoIPPacket(const tagVOIPPACKETHEADER& header, std::span<const uint8_t> payload,
                       std::span<uint8_t> out);

}  // namespace VoIP2
