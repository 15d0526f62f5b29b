#include "Library/LibGroupSession/GroupSessionPackets.h"

#include "Library/LibComm/ByteCursor.h"

bool GroupMessView::Addresses(uint32_t address) const {
    if (count == 0) return true;
    CByteReader reader(addresses);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t raw[4];
        if (!reader.ReadInto(raw, sizeof raw)) return false;
        uint32_t listed = 0;
        std::memcpy(&listed, raw, sizeof listed);  // kept in network order, as sent
        if (listed == address) return true;
    }
    return false;
}

bool ReadGroupDatagram(std::span<const uint8_t> bytes, GroupDatagram& out) {
    CByteReader reader(bytes);
    GroupDatagram read;
    if (!reader.ReadU32(read.tag) || !reader.ReadU32(read.sessionId)) return false;
    read.payload = bytes.subspan(kGroupHeaderSize);
    out = read;
    return true;
}

MessParse ReadGroupMess(std::span<const uint8_t> datagram, GroupMessView& out) {
    if (datagram.size() <= kGroupMessHeaderSize) return MessParse::kTooShort;
    CByteReader reader(datagram);
    reader.Skip(kGroupHeaderSize);
    uint32_t count = 0;
    reader.ReadU32(count);
    if (static_cast<uint64_t>(count) * 4 >= datagram.size() - kGroupMessHeaderSize)
        return MessParse::kCountBeyondLength;
    GroupMessView view;
    view.count = count;
    reader.Take(static_cast<size_t>(count) * 4, view.addresses);
    reader.Take(reader.Remaining(), view.message);
    out = view;
    return MessParse::kOk;
}

std::vector<uint8_t> BuildGroupDatagram(uint32_t tag, uint32_t sessionId,
                                        std::span<const uint8_t> payload) {
    std::vector<uint8_t> bytes(kGroupHeaderSize + payload.size());
    CByteWriter writer(bytes);
    writer.WriteU32(tag);
    writer.WriteU32(sessionId);
    writer.WriteBytes(payload.data(), payload.size());
    return bytes;
}

std::vector<uint8_t> BuildGroupMess(uint32_t sessionId, std::span<const uint32_t> addresses,
                                    std::span<const uint8_t> message) {
    std::vector<uint8_t> bytes(kGroupMessHeaderSize + addresses.size() * 4 + message.size());
    CByteWriter writer(bytes);
    writer.WriteU32(kGroupTagMessage);
    writer.WriteU32(sessionId);
    writer.WriteU32(static_cast<uint32_t>(addresses.size()));
    for (uint32_t address : addresses) writer.WriteBytes(&address, sizeof address);
    writer.WriteBytes(message.data(), message.size());
    return bytes;
}
