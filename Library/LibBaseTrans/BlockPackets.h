// Payloads of the block transfer: BLCK (tagPACKET_BLOCK: data, synchronise or stop), BKRT
// (the receiver's missing-piece answer) and BKCS (close). Format only. Blocks travel in pieces
// of 1024 bytes; a data packet of k bytes has payload length k + 33 (32 fixed bytes, the
// piece, one spare byte), a BKRT listing n pieces 4n + 20.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibBaseTrans/PacketHeader.h"

namespace block_kind {
constexpr uint32_t kData = 1;
constexpr uint32_t kSync = 2;
constexpr uint32_t kStop = 4;
}  // namespace block_kind

struct tagPACKET_BLOCK {
    static constexpr uint32_t kFixedBytes = 32;
    static constexpr uint32_t kPieceBytes = 1024;

    uint32_t kind = 0;
    uint32_t source = 0;       // sender's IPv4 (network order), as the sender claims it
    uint32_t destination = 0;  // receiver's IPv4 as the sender names it; echoed in answers
    uint32_t tag = 0;
    uint32_t totalLength = 0;
    uint32_t pieceIndex = 0;
    uint32_t passNumber = 0;
    std::span<const uint8_t> piece;  // pieceLength bytes
};

bool ReadBlockPayload(std::span<const uint8_t> payload, tagPACKET_BLOCK& out);
bool WriteBlockDatagram(CByteWriter& out, const _GUID& guid, const tagPACKET_BLOCK& block);

struct BlockReturn {
    static constexpr uint32_t kFixedBytes = 16;
    static constexpr uint32_t kMaxListed = 256;  // keeps a BKRT within 1072 bytes
    static constexpr int32_t kNothingReceived = -1;
    static constexpr int32_t kComplete = 0;

    uint32_t passNumber = 0;
    uint32_t receiverAddress = 0;
    uint32_t bytesReceived = 0;
    int32_t count = 0;  // -1 nothing received, 0 complete, n > 0 pieces listed
    std::vector<uint32_t> missing;
};

// False when a positive count lists more indices than the payload holds.
bool ReadBlockReturnPayload(std::span<const uint8_t> payload, BlockReturn& out);
// count > 0 lists missing (at most kMaxListed are written).
bool WriteBlockReturnDatagram(CByteWriter& out, const _GUID& guid, const BlockReturn& answer);

bool ReadBlockClosePayload(std::span<const uint8_t> payload, uint32_t& receiverAddress);
bool WriteBlockCloseDatagram(CByteWriter& out, const _GUID& guid, uint32_t receiverAddress);
