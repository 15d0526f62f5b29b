#include "Library/LibFileCollect/FileCastParams.h"

#include <arpa/inet.h>
#include <endian.h>

#include <algorithm>

#include "Library/LibComm/ByteCursor.h"

bool ReadCastGroupBlock(std::span<const uint8_t> bytes, tagCASTGROUPBLOCK& out) {
    CByteReader in(bytes);
    tagCASTGROUPBLOCK block;
    in.ReadU32(block.dwControlIp);
    in.ReadU16(block.wControlPort);
    in.ReadU32(block.dwDataIp);
    in.ReadU16(block.wDataPort);
    in.ReadU32(block.nBitRate);
    in.ReadU32(block.nPacketSize);
    in.ReadU32(block.nWindowSeconds);
    in.ReadU32(block.nGroupSize);
    in.ReadU32(block.nBlocksInFlight);
    if (!in.Ok()) return false;
    // Addresses travel in network order as they are; the reader took them little-endian, so
    // put the bytes back as they stood.
    block.dwControlIp = htole32(block.dwControlIp);
    block.dwDataIp = htole32(block.dwDataIp);
    out = block;
    return true;
}

bool WriteCastGroupBlock(std::span<uint8_t> out, const tagCASTGROUPBLOCK& block) {
    CByteWriter w(out);
    w.WriteBytes(&block.dwControlIp, 4);
    w.WriteU16(block.wControlPort);
    w.WriteBytes(&block.dwDataIp, 4);
    w.WriteU16(block.wDataPort);
    w.WriteU32(block.nBitRate);
    w.WriteU32(block.nPacketSize);
    w.WriteU32(block.nWindowSeconds);
    w.WriteU32(block.nGroupSize);
    w.WriteU32(block.nBlocksInFlight);
    return w.Ok();
}

tagCASTGROUPBLOCK MakeCastGroupBlock(uint32_t teacherIp, int channel, bool broadcastMode) {
    tagCASTGROUPBLOCK block;
    block.dwControlIp = teacherIp;
    block.wControlPort = static_cast<uint16_t>(channel * 512 + 5030);
    const uint32_t group =
        (225u << 24) | (2u << 16) | (static_cast<uint32_t>(channel + 1) << 8) | 12u;
    block.dwDataIp = broadcastMode ? 0xFFFFFFFFu : htonl(group);
    block.wDataPort = static_cast<uint16_t>(channel * 512 + 5033);
    return block;
}

void ApplyCastGroupBlock(CASTPROPARAMS& params, const tagCASTGROUPBLOCK& block) {
    params.dwControlIp = block.dwControlIp;
    params.wControlPort = block.wControlPort;
    params.dwDataIp = block.dwDataIp;
    params.wDataPort = block.wDataPort;
    params.nBitRate = static_cast<int32_t>(block.nBitRate);
    params.nPacketSize = block.nPacketSize;
    params.nWindowSeconds = static_cast<int32_t>(block.nWindowSeconds);
    params.nGroupSize = block.nGroupSize;
    params.nBlocksInFlight = static_cast<int32_t>(block.nBlocksInFlight);
}

bool ComputeCastBlockSizes(const CASTPROPARAMS& params, CastBlockSizes& out) {
    // Beyond 10 Gbit/s or an hour's window the products below would only be overflow bait.
    constexpr int32_t kMaxBitRate = 10'000'000;
    constexpr int32_t kMaxWindowSeconds = 3600;
    if (params.nBitRate <= 0 || params.nBitRate > kMaxBitRate || params.nWindowSeconds <= 0 ||
        params.nWindowSeconds > kMaxWindowSeconds || params.nBlocksInFlight <= 0 ||
        params.nPacketSize == 0 || params.nPacketSize > filecast::kMaxPacketSize ||
        params.nGroupSize == 0 || params.nGroupSize > filecast::kMaxGroupSize) {
        return false;
    }
    const uint64_t window = static_cast<uint64_t>(params.nWindowSeconds) *
                            static_cast<uint64_t>(params.nBitRate) * 128u;
    const uint64_t packet = params.nPacketSize;
    const uint64_t k = params.nGroupSize;
    const uint64_t packets =
        (window / static_cast<uint64_t>(params.nBlocksInFlight) + packet - 1) / packet;
    const uint64_t groups = (packets + k - 1) / k;
    const uint64_t small = packet * k;
    uint64_t large = groups >= 2 ? small * (groups - 1) : 0;
    large = std::min(large, filecast::kMaxBlockBytes / small * small);
    // A small block must carry the header and one whole record.
    if (small < 553) return false;
    out.small = static_cast<uint32_t>(small);
    out.large = static_cast<uint32_t>(std::max(small, large));
    out.window = window;
    return true;
}

uint32_t CastFrameBufferBytes(const CASTPROPARAMS& params, const CastBlockSizes& sizes) {
    const uint64_t share =
        sizes.window / static_cast<uint64_t>(std::max(params.nBlocksInFlight, 1));
    return static_cast<uint32_t>(
        std::max<uint64_t>(std::min(share, filecast::kMaxFrameBufferBytes), sizes.Largest()));
}

bool IsCastBroadcastAddress(uint32_t addressNetOrder) {
    return (ntohl(addressNetOrder) & 0xFF) == 255;
}
