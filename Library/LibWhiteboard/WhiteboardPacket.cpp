#include "Library/LibWhiteboard/WhiteboardPacket.h"

#include "Library/LibComm/ByteCursor.h"

namespace wb {
namespace {

// Word at `offset`; the caller has checked that the packet holds it.
uint32_t WordAt(std::span<const uint8_t> bytes, size_t offset) { return GetWord(bytes, offset); }

// nPacketSize must be exactly base + the length word found at lengthOffset.
PacketCheck SizedBy(std::span<const uint8_t> bytes, size_t lengthOffset, uint32_t base) {
    if (bytes.size() < base || lengthOffset + 4 > bytes.size()) return PacketCheck::BadTypeSize;
    const uint64_t n = WordAt(bytes, lengthOffset);
    return n + base == bytes.size() ? PacketCheck::Ok : PacketCheck::BadTypeSize;
}

PacketCheck Fixed(std::span<const uint8_t> bytes, uint32_t size) {
    return bytes.size() == size ? PacketCheck::Ok : PacketCheck::BadTypeSize;
}

// Feedback: L at 52, count at 56, then count entries {u32 length, graphics packet} filling
// L - 4 bytes, then 12 reserved bytes.
PacketCheck CheckFeedback(std::span<const uint8_t> bytes) {
    if (bytes.size() < kFeedbackBase) return PacketCheck::BadTypeSize;
    const uint32_t declared = WordAt(bytes, 52);
    if (declared != bytes.size() - kFeedbackBase || declared < 4) return PacketCheck::BadTypeSize;
    const uint32_t count = WordAt(bytes, 56);
    CByteReader entries(bytes.subspan(60, declared - 4));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        std::span<const uint8_t> entry;
        if (!entries.ReadU32(length) || length < kHeaderSize || !entries.Take(length, entry))
            return PacketCheck::BadFeedback;
        ORVSB_PACKET header;
        if (CheckPacket(entry, &header) != PacketCheck::Ok || header.dwKind != PT_GRAPH)
            return PacketCheck::BadFeedback;
    }
    return entries.Remaining() == 0 ? PacketCheck::Ok : PacketCheck::BadFeedback;
}

PacketCheck CheckGraphics(std::span<const uint8_t> bytes, uint32_t type) {
    switch (type) {
        case DATA_BEGIN:
            return Fixed(bytes, kBeginSize);
        case DATA_MIDDLE:
            return Fixed(bytes, kMiddleSize);
        case ORVSB_SETCLR_PACKET:
            return Fixed(bytes, kSetColorSize);
        case ORVSB_SETWIDTH_PACKET:
            return Fixed(bytes, kSetWidthSize);
        case ORVSB_FINISH_PACKET:
            return Fixed(bytes, kFinishSize);
        case DATA_DELETE:
            return Fixed(bytes, kDeleteSize);
        case ORVSB_FILLTEXT_PACKET:
            return SizedBy(bytes, 52, kFillTextBase);
        case ORVSB_INSERTPIC_PACKET_OLD:
        case ORVSB_INSERTPIC_PACKET:
            return SizedBy(bytes, 60, kInsertPicBase);
        case ORVSB_SETBKPIC_PACKET:
            return SizedBy(bytes, 60, kSetBkPicBase);
        case ORVSB_SETBKCLR_PACKET:
            return Fixed(bytes, kSetBkColorSize);
        case ORVSB_EXPAND_EDIT_RECT:
            return Fixed(bytes, kExpandRectSize);
        case ORVSB_COMPRESS_MIDDLE_PACKET:
            return Fixed(bytes, kCompressMiddleSize);
        case ORVSB_FLOODFILL_BMP_PACKET:
            return SizedBy(bytes, 52, kFloodFillBmpBase);
        default:
            return PacketCheck::UnknownType;
    }
}

PacketCheck CheckOption(std::span<const uint8_t> bytes, uint32_t type) {
    switch (type) {
        case ORVSB_SETBKPIC_PACKET:
            return SizedBy(bytes, 60, kSetBkPicBase);
        case ORVSB_SETBKCLR_PACKET:
            return Fixed(bytes, kSetBkColorSize);
        case ORVSB_SETFOREPIC_PACKET:
            return SizedBy(bytes, 56, kForePicBase);
        case ORVSB_SETCANVASFILE_PACKET: {
            if (bytes.size() < kCanvasFileBase) return PacketCheck::BadTypeSize;
            const uint64_t total =
                uint64_t{WordAt(bytes, 68)} + WordAt(bytes, 76) + kCanvasFileBase;
            return total == bytes.size() ? PacketCheck::Ok : PacketCheck::BadTypeSize;
        }
        case ORVSB_FEEDBACK_PACKET:
            return CheckFeedback(bytes);
        default:
            return PacketCheck::UnknownType;
    }
}

}  // namespace

const char* PacketCheckName(PacketCheck check) {
    switch (check) {
        case PacketCheck::Ok:
            return "ok";
        case PacketCheck::TooShort:
            return "too short";
        case PacketCheck::SizeMismatch:
            return "size mismatch";
        case PacketCheck::TooLarge:
            return "too large";
        case PacketCheck::UnknownKind:
            return "unknown kind";
        case PacketCheck::UnknownType:
            return "unknown type";
        case PacketCheck::BadTypeSize:
            return "bad type size";
        case PacketCheck::BadFeedback:
            return "bad feedback entry";
    }
    return "?";
}

bool ReadHeader(std::span<const uint8_t> bytes, ORVSB_PACKET& out) {
    CByteReader r(bytes);
    ORVSB_PACKET h;
    r.ReadU32(h.dwKind);
    r.ReadU32(h.dwCanvasId);
    r.ReadU32(h.dwIpAddress);
    r.ReadU32(h.nPacketSize);
    r.ReadU32(h.nGraphID);
    r.ReadU32(h.nPacketNo);
    r.ReadU32(h.nPacketOrder);
    r.ReadU32(h.nGraphNo);
    r.ReadI32(h.bFinish);
    r.ReadU32(h.nFinishNo);
    r.ReadI32(h.bNumbered);
    r.ReadI32(h.bSparePoint);
    r.ReadU32(h.dwType);
    if (!r.Ok()) return false;
    out = h;
    return true;
}

PacketCheck CheckPacket(std::span<const uint8_t> bytes, ORVSB_PACKET* header) {
    ORVSB_PACKET h;
    if (!ReadHeader(bytes, h)) return PacketCheck::TooShort;
    if (h.nPacketSize > kMaxPacketSize) return PacketCheck::TooLarge;
    if (h.nPacketSize != bytes.size()) return PacketCheck::SizeMismatch;
    if (header) *header = h;
    switch (h.dwKind) {
        case PT_GRAPH:
            return CheckGraphics(bytes, h.dwType);
        case PT_OPTION:
            return CheckOption(bytes, h.dwType);
        case PT_THUMBNAIL:
            return SizedBy(bytes, kOffType, kThumbnailBase);
        default:
            return PacketCheck::UnknownKind;
    }
}

bool IsGraphStartType(uint32_t type) {
    return type == DATA_BEGIN || type == ORVSB_INSERTPIC_PACKET_OLD ||
           type == ORVSB_SETBKPIC_PACKET || type == ORVSB_INSERTPIC_PACKET ||
           type == ORVSB_SETBKCLR_PACKET;
}

std::vector<uint8_t> MakePacket(ORVSB_PACKET h, std::span<const uint8_t> payload,
                                size_t reservedTail) {
    std::vector<uint8_t> out(kHeaderSize + payload.size() + reservedTail);
    h.nPacketSize = static_cast<uint32_t>(out.size());
    CByteWriter w(out);
    for (uint32_t word :
         {h.dwKind, h.dwCanvasId, h.dwIpAddress, h.nPacketSize, h.nGraphID, h.nPacketNo,
          h.nPacketOrder, h.nGraphNo, static_cast<uint32_t>(h.bFinish), h.nFinishNo,
          static_cast<uint32_t>(h.bNumbered), static_cast<uint32_t>(h.bSparePoint), h.dwType})
        w.WriteU32(word);
    w.WriteBytes(payload.data(), payload.size());
    w.WriteZeros(reservedTail);
    return out;
}

uint32_t GetWord(std::span<const uint8_t> packet, size_t offset) {
    uint32_t value = 0;
    if (offset <= packet.size()) {
        CByteReader r(packet.subspan(offset));
        r.ReadU32(value);
    }
    return value;
}

void PutWord(std::span<uint8_t> packet, size_t offset, uint32_t value) {
    if (offset > packet.size()) return;
    CByteWriter w(packet.subspan(offset));
    w.WriteU32(value);
}

uint32_t EncodeColor(double red, double green, double blue) {
    auto channel = [](double c) {
        if (!(c > 0)) return 0u;
        if (c >= 1) return 255u;
        return static_cast<uint32_t>(static_cast<int>(c * 255));
    };
    return channel(red) + channel(green) * 256u + channel(blue) * 65536u;
}

}  // namespace wb
