#include "Library/LibBaseTrans/WhiteboardAnnouncePackets.h"

namespace {
const _GUID& Id() { return standing_guid::kWhiteboard; }
}  // namespace

bool WriteWhiteboardAnnouncement(CByteWriter& out, const WhiteboardAnnouncement& announcement) {
    return WritePacketHeader(out, packet_type::WBAN, WhiteboardAnnouncement::kSize, Id()) &&
           out.WriteU32(announcement.stamp) && out.WriteU32(announcement.state) &&
           out.WriteU32(announcement.elapsedMs) && out.WriteU32(0) &&
           out.WriteU32(announcement.mode) && out.WriteU32(announcement.value) &&
           WriteNameField(out, announcement.title);
}

bool ReadWhiteboardAnnouncement(std::span<const uint8_t> payload, WhiteboardAnnouncement& out) {
    CByteReader in(payload);
    uint32_t reserved = 0;
    return in.ReadU32(out.stamp) && in.ReadU32(out.state) && in.ReadU32(out.elapsedMs) &&
           in.ReadU32(reserved) && in.ReadU32(out.mode) && in.ReadU32(out.value) &&
           ReadNameField(in, out.title);
}

bool WriteWhiteboardPair(CByteWriter& out, uint32_t type, uint32_t first, uint32_t second) {
    return WritePacketHeader(out, type, 8, Id()) && out.WriteU32(first) && out.WriteU32(second);
}

bool ReadWhiteboardPair(std::span<const uint8_t> payload, uint32_t& first, uint32_t& second) {
    CByteReader in(payload);
    return in.ReadU32(first) && in.ReadU32(second);
}

bool WriteWhiteboardAsk(CByteWriter& out, uint32_t memberAddress) {
    return WritePacketHeader(out, packet_type::WBAD, 4, Id()) && out.WriteU32(memberAddress);
}

bool ReadWhiteboardAsk(std::span<const uint8_t> payload, uint32_t& memberAddress) {
    CByteReader in(payload);
    return in.ReadU32(memberAddress);
}
