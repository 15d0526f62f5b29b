#include "Library/LibBaseTrans/PacketHeader.h"

HeaderCheck ReadPacketHeader(std::span<const uint8_t> datagram, tagPACKET_HEADER& header,
                             std::span<const uint8_t>& payload) {
    CByteReader in(datagram);
    if (!in.ReadU32(header.type) || !in.ReadU32(header.version) ||
        !in.ReadU32(header.payloadLength) ||
        !in.ReadInto(header.guid.bytes.data(), header.guid.bytes.size())) {
        return HeaderCheck::Short;
    }
    if (header.version != tagPACKET_HEADER::kVersion) return HeaderCheck::BadVersion;
    if (header.payloadLength > in.Remaining()) return HeaderCheck::BadLength;
    in.Take(header.payloadLength, payload);
    return HeaderCheck::Ok;
}

bool WritePacketHeader(CByteWriter& out, uint32_t type, uint32_t payloadLength, const _GUID& guid) {
    return out.WriteU32(type) && out.WriteU32(tagPACKET_HEADER::kVersion) &&
           out.WriteU32(payloadLength) && out.WriteBytes(guid.bytes.data(), guid.bytes.size());
}
