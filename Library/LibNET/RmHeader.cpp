#include "Library/LibNET/RmHeader.h"

#include "Library/LibComm/ByteCursor.h"

namespace rm {

bool ReadU8(CByteReader& reader, uint8_t& value) { return reader.ReadInto(&value, 1); }

bool ReadU16(CByteReader& reader, uint16_t& value) {
    uint8_t raw[2];
    if (!reader.ReadInto(raw, sizeof raw)) return false;
    value = static_cast<uint16_t>(raw[0] | raw[1] << 8);
    return true;
}

bool WriteU8(CByteWriter& writer, uint8_t value) { return writer.WriteBytes(&value, 1); }

bool WriteU16(CByteWriter& writer, uint16_t value) {
    const uint8_t raw[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return writer.WriteBytes(raw, sizeof raw);
}

bool ReadFecHeader(std::span<const uint8_t> bytes, _ADAPTIVE_FEC_PACKET& header) {
    CByteReader reader(bytes);
    _ADAPTIVE_FEC_PACKET h;
    if (!reader.ReadU32(h.dwSessionId) || !ReadU16(reader, h.wSequence) ||
        !ReadU16(reader, h.wGroup) || !ReadU16(reader, h.wOldestRepairableGroup) ||
        !ReadU8(reader, h.byIndexInGroup)) {
        return false;
    }
    header = h;
    return true;
}

void WriteFecHeader(std::span<uint8_t> bytes, const _ADAPTIVE_FEC_PACKET& header) {
    CByteWriter writer(bytes);
    writer.WriteU32(header.dwSessionId);
    WriteU16(writer, header.wSequence);
    WriteU16(writer, header.wGroup);
    WriteU16(writer, header.wOldestRepairableGroup);
    WriteU8(writer, header.byIndexInGroup);
}

void WriteFecSequence(std::span<uint8_t> bytes, uint16_t sequence) {
    if (bytes.size() < kFecHeaderSize) return;
    CByteWriter writer(bytes.subspan(4, 2));
    WriteU16(writer, sequence);
}

bool ReadQuery(std::span<const uint8_t> bytes, _RM_QUERY_PACKET& query) {
    if (bytes.size() != kQuerySize) return false;
    CByteReader reader(bytes);
    reader.ReadU32(query.dwSessionId);
    reader.ReadU32(query.dwClock);
    ReadU16(reader, query.wRound);
    ReadU16(reader, query.wNewestGroup);
    return true;
}

size_t WriteQuery(std::span<uint8_t> bytes, const _RM_QUERY_PACKET& query) {
    CByteWriter writer(bytes);
    writer.WriteU32(query.dwSessionId);
    writer.WriteU32(query.dwClock);
    WriteU16(writer, query.wRound);
    WriteU16(writer, query.wNewestGroup);
    return writer.Ok() ? writer.Written() : 0;
}

bool ReadNak(std::span<const uint8_t> bytes, _RM_NAK_PACKET& nak) {
    CByteReader reader(bytes);
    uint32_t session = 0;
    uint32_t clock = 0;
    uint16_t round = 0;
    uint16_t count = 0;
    if (!reader.ReadU32(session) || !reader.ReadU32(clock) || !ReadU16(reader, round) ||
        !ReadU16(reader, count)) {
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
        ReadU16(reader, nak.entries[i].group);
        ReadU8(reader, nak.entries[i].missing);
    }
    return true;
}

size_t WriteNak(std::span<uint8_t> bytes, const _RM_NAK_PACKET& nak) {
    if (nak.wCount > kMaxNakEntries) return 0;
    CByteWriter writer(bytes);
    writer.WriteU32(nak.dwSessionId);
    writer.WriteU32(nak.dwClock);
    WriteU16(writer, nak.wRound);
    WriteU16(writer, nak.wCount);
    for (uint16_t i = 0; i < nak.wCount; ++i) {
        WriteU16(writer, nak.entries[i].group);
        WriteU8(writer, nak.entries[i].missing);
    }
    return writer.Ok() ? writer.Written() : 0;
}

}  // namespace rm
