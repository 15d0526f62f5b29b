#include "Library/LibNET/RmHeader.h"

#include "Library/LibComm/ByteCursor.h"

namespace rm {

bool ReadFecHeader(std::span<const uint8_t> bytes, _ADAPTIVE_FEC_PACKET& header) {
    CByteReader reader(bytes);
    _ADAPTIVE_FEC_PACKET h;
    if (!reader.ReadU32(h.dwSessionId) || !reader.ReadU16(h.wSequence) ||
        !reader.ReadU16(h.wGroup) || !reader.ReadU16(h.wOldestRepairableGroup) ||
        !reader.ReadU8(h.byIndexInGroup)) {
        return false;
    }
    header = h;
    return true;
}

void WriteFecHeader(std::span<uint8_t> bytes, const _ADAPTIVE_FEC_PACKET& header) {
    CByteWriter writer(bytes);
    writer.WriteU32(header.dwSessionId);
    writer.WriteU16(header.wSequence);
    writer.WriteU16(header.wGroup);
    writer.WriteU16(header.wOldestRepairableGroup);
    writer.WriteU8(header.byIndexInGroup);
}

void WriteFecSequence(std::span<uint8_t> bytes, uint16_t sequence) {
    if (bytes.size() < kFecHeaderSize) return;
    CByteWriter writer(bytes.subspan(4, 2));
    writer.WriteU16(sequence);
}

bool ReadQuery(std::span<const uint8_t> bytes, _RM_QUERY_PACKET& query) {
    if (bytes.size() != kQuerySize) return false;
    CByteReader reader(bytes);
    reader.ReadU32(query.dwSessionId);
    reader.ReadU32(query.dwClock);
    reader.ReadU16(query.wRound);
    reader.ReadU16(query.wNewestGroup);
    return true;
}

size_t WriteQuery(std::span<uint8_t> bytes, const _RM_QUERY_PACKET& query) {
    CByteWriter writer(bytes);
    writer.WriteU32(query.dwSessionId);
    writer.WriteU32(query.dwClock);
    writer.WriteU16(query.wRound);
    writer.WriteU16(query.wNewestGroup);
    return writer.Ok() ? writer.Written() : 0;
}

bool ReadNak(std::span<const uint8_t> bytes, _RM_NAK_PACKET& nak) {
    CByteReader reader(bytes);
    uint32_t session = 0;
    uint32_t clock = 0;
    uint16_t round = 0;
    uint16_t count = 0;
    if (!reader.ReadU32(session) || !reader.ReadU32(clock) || !reader.ReadU16(round) ||
        !reader.ReadU16(count)) {
        return false;
    }
    if (count == 0 || count > kMaxNakEntries || reader.Remaining() != count * kNakEntrySize) {
        return false;
    }
    nak.dwSessionId = session;
    nak.dwClock = clock;
    nak.wRound = round;
    nak.wCount = count;
    for (uint16_t i = 0; i < count; ++i) {
        reader.ReadU16(nak.entries[i].group);
        reader.ReadU8(nak.entries[i].missing);
    }
    return true;
}

size_t WriteNak(std::span<uint8_t> bytes, const _RM_NAK_PACKET& nak) {
    if (nak.wCount > kMaxNakEntries) return 0;
    CByteWriter writer(bytes);
    writer.WriteU32(nak.dwSessionId);
    writer.WriteU32(nak.dwClock);
    writer.WriteU16(nak.wRound);
    writer.WriteU16(nak.wCount);
    for (uint16_t i = 0; i < nak.wCount; ++i) {
        writer.WriteU16(nak.entries[i].group);
        writer.WriteU8(nak.entries[i].missing);
    }
    return writer.Ok() ? writer.Written() : 0;
}

}  // namespace rm
