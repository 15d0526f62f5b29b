#include "Library/LibBaseTrans/CommandPackets.h"

bool ReadCommandDatagram(std::span<const uint8_t> datagram, tagPACKET_COMMAND& out) {
    if (datagram.size() < tagPACKET_HEADER::kSize) return false;
    CByteReader in(datagram.subspan(tagPACKET_HEADER::kSize));
    uint32_t length = 0;
    if (!in.ReadU32(out.timeoutMs) || !in.ReadU32(out.senderAddress) || !in.ReadU32(length)) {
        return false;
    }
    if (in.Remaining() < 1 || length > in.Remaining() - 1) return false;
    return in.Take(length, out.command);
}

bool WriteCommandDatagram(CByteWriter& out, const _GUID& guid, uint32_t timeoutMs,
                          uint32_t senderAddress, std::span<const uint8_t> command) {
    if (command.size() > tagPACKET_COMMAND::kMaxCommandBytes) return false;
    const auto length = static_cast<uint32_t>(command.size());
    return WritePacketHeader(out, packet_type::COMD, length + tagPACKET_COMMAND::kOverhead, guid) &&
           out.WriteU32(timeoutMs) && out.WriteU32(senderAddress) && out.WriteU32(length) &&
           out.WriteBytes(command.data(), command.size()) && out.WriteZeros(1);
}

bool ReadCommandAckPayload(std::span<const uint8_t> payload, uint32_t& memberAddress) {
    CByteReader in(payload);
    return in.ReadU32(memberAddress);
}

bool WriteCommandAckDatagram(CByteWriter& out, const _GUID& guid, uint32_t memberAddress) {
    return WritePacketHeader(out, packet_type::CMRT, 4, guid) && out.WriteU32(memberAddress);
}
