#include "Library/LibBaseTrans/MemberNamesPackets.h"

namespace {
const _GUID& Id() { return standing_guid::kNames; }
}  // namespace

bool WriteNameChange(CByteWriter& out, const NameChange& change) {
    return WritePacketHeader(out, packet_type::NMCG, 68, Id()) &&
           out.WriteU32(static_cast<uint32_t>(change.changeNumber)) &&
           WriteNameField(out, change.name);
}

bool ReadNameChange(std::span<const uint8_t> payload, NameChange& out) {
    CByteReader in(payload);
    return in.ReadI32(out.changeNumber) && ReadNameField(in, out.name);
}

bool WriteNameAck(CByteWriter& out, const NameAck& ack) {
    return WritePacketHeader(out, packet_type::NMRT, 10, Id()) && WriteClientId(out, ack.id) &&
           out.WriteU32(static_cast<uint32_t>(ack.changeNumber));
}

bool ReadNameAck(std::span<const uint8_t> payload, NameAck& out) {
    CByteReader in(payload);
    return ReadClientId(in, out.id) && in.ReadI32(out.changeNumber);
}

bool WriteRenameRequest(CByteWriter& out, const RenameRequest& request) {
    return WritePacketHeader(out, packet_type::RNRQ, 74, Id()) && WriteClientId(out, request.id) &&
           out.WriteU32(static_cast<uint32_t>(request.requestNumber)) &&
           WriteNameField(out, request.name);
}

bool ReadRenameRequest(std::span<const uint8_t> payload, RenameRequest& out) {
    CByteReader in(payload);
    return ReadClientId(in, out.id) && in.ReadI32(out.requestNumber) && ReadNameField(in, out.name);
}

bool WriteRenameResult(CByteWriter& out, const RenameResult& result) {
    return WritePacketHeader(out, packet_type::RNRT, 72, Id()) && out.WriteU32(result.accepted) &&
           out.WriteU32(static_cast<uint32_t>(result.requestNumber)) &&
           WriteNameField(out, result.name);
}

bool ReadRenameResult(std::span<const uint8_t> payload, RenameResult& out) {
    CByteReader in(payload);
    return in.ReadU32(out.accepted) && in.ReadI32(out.requestNumber) && ReadNameField(in, out.name);
}
