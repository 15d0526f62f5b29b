#include "Library/LibBaseTrans/BlockPackets.h"

bool ReadBlockPayload(std::span<const uint8_t> payload, tagPACKET_BLOCK& out) {
    CByteReader in(payload);
    uint32_t pieceLength = 0;
    if (!in.ReadU32(out.kind) || !in.ReadU32(out.source) || !in.ReadU32(out.destination) ||
        !in.ReadU32(out.tag) || !in.ReadU32(out.totalLength) || !in.ReadU32(out.pieceIndex) ||
        !in.ReadU32(out.passNumber) || !in.ReadU32(pieceLength)) {
        return false;
    }
    if (in.Remaining() < 1 || pieceLength > in.Remaining() - 1) return false;
    return in.Take(pieceLength, out.piece);
}

bool WriteBlockDatagram(CByteWriter& out, const _GUID& guid, const tagPACKET_BLOCK& block) {
    if (block.piece.size() > tagPACKET_BLOCK::kPieceBytes) return false;
    const auto pieceLength = static_cast<uint32_t>(block.piece.size());
    return WritePacketHeader(out, packet_type::BLCK, pieceLength + tagPACKET_BLOCK::kFixedBytes + 1,
                             guid) &&
           out.WriteU32(block.kind) && out.WriteU32(block.source) &&
           out.WriteU32(block.destination) && out.WriteU32(block.tag) &&
           out.WriteU32(block.totalLength) && out.WriteU32(block.pieceIndex) &&
           out.WriteU32(block.passNumber) && out.WriteU32(pieceLength) &&
           out.WriteBytes(block.piece.data(), block.piece.size()) && out.WriteZeros(1);
}

bool ReadBlockReturnPayload(std::span<const uint8_t> payload, BlockReturn& out) {
    CByteReader in(payload);
    if (!in.ReadU32(out.passNumber) || !in.ReadU32(out.receiverAddress) ||
        !in.ReadU32(out.bytesReceived) || !in.ReadI32(out.count)) {
        return false;
    }
    out.missing.clear();
    if (out.count <= 0) return true;
    // The listed indices and the spare u32 must all be present.
    if (in.Remaining() < 4 || static_cast<uint32_t>(out.count) > (in.Remaining() - 4) / 4) {
        return false;
    }
    out.missing.resize(static_cast<size_t>(out.count));
    for (auto& index : out.missing) in.ReadU32(index);
    return true;
}

bool WriteBlockReturnDatagram(CByteWriter& out, const _GUID& guid, const BlockReturn& answer) {
    uint32_t listed = 0;
    if (answer.count > 0) {
        listed = static_cast<uint32_t>(answer.missing.size());
        if (listed > BlockReturn::kMaxListed) listed = BlockReturn::kMaxListed;
    }
    const int32_t count = answer.count > 0 ? static_cast<int32_t>(listed) : answer.count;
    bool ok = WritePacketHeader(out, packet_type::BKRT, 4 * listed + 20, guid) &&
              out.WriteU32(answer.passNumber) && out.WriteU32(answer.receiverAddress) &&
              out.WriteU32(answer.bytesReceived) && out.WriteU32(static_cast<uint32_t>(count));
    for (uint32_t i = 0; ok && i < listed; ++i) ok = out.WriteU32(answer.missing[i]);
    return ok && out.WriteZeros(4);
}

bool ReadBlockClosePayload(std::span<const uint8_t> payload, uint32_t& receiverAddress) {
    CByteReader in(payload);
    return in.ReadU32(receiverAddress);
}

bool WriteBlockCloseDatagram(CByteWriter& out, const _GUID& guid, uint32_t receiverAddress) {
    return WritePacketHeader(out, packet_type::BKCS, 4, guid) && out.WriteU32(receiverAddress);
}
