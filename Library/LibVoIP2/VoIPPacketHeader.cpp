#include "Library/LibVoIP2/VoIPPacketHeader.h"

#include "Library/LibComm/ByteCursor.h"

namespace VoIP2 {

namespace {
uint16_t LittleU16(const uint8_t raw[2]) { return static_cast<uint16_t>(raw[0] | (raw[1] << 8)); }
}  // namespace

bool ReadVoIPPacketHeader(std::span<const uint8_t> packet, tagVOIPPACKETHEADER& header,
                          std::span<const uint8_t>& payload) {
    CByteReader reader(packet);
    tagVOIPPACKETHEADER read;
    uint8_t type[2];
    uint8_t sequence[2];
    if (!reader.ReadU32(read.streamId) || !reader.ReadU32(read.timestamp) ||
        !reader.ReadInto(type, 2) || !reader.ReadInto(sequence, 2) ||
        !reader.ReadInto(&read.flags, 1)) {
        return false;
    }
    read.streamType = LittleU16(type);
    read.sequence = LittleU16(sequence);
    header = read;
    payload = packet.subspan(kVoIPPacketHeaderSize);
    return true;
}

size_t WriteVoIPPacket(const tagVOIPPACKETHEADER& header, std::span<const uint8_t> payload,
                       std::span<uint8_t> out) {
    CByteWriter writer(out);
    const uint8_t type[2] = {static_cast<uint8_t>(header.streamType),
                             static_cast<uint8_t>(header.streamType >> 8)};
    const uint8_t sequence[2] = {static_cast<uint8_t>(header.sequence),
                                 static_cast<uint8_t>(header.sequence >> 8)};
    if (!writer.WriteU32(header.streamId) || !writer.WriteU32(header.timestamp) ||
        !writer.WriteBytes(type, 2) || !writer.WriteBytes(sequence, 2) ||
        !writer.WriteBytes(&header.flags, 1) ||
        !writer.WriteBytes(payload.data(), payload.size())) {
        return 0;
    }
    return writer.Written();
}

}  // namespace VoIP2
