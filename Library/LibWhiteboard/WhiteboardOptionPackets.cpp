#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"

#include "Library/LibComm/ByteCursor.h"

namespace wb {
namespace {

std::vector<uint8_t> Option(ORVSB_PACKET h, uint32_t type, std::span<const uint8_t> payload,
                            size_t tail) {
    h.dwKind = PT_OPTION;
    h.dwType = type;
    return MakePacket(h, payload, tail);
}

}  // namespace

std::vector<uint8_t> MakeForegroundPicture(ORVSB_PACKET h, const WbPicture& pic) {
    std::vector<uint8_t> payload(8 + pic.data.size());
    CByteWriter w(payload);
    w.WriteU32(pic.uncompressedLength);
    w.WriteU32(static_cast<uint32_t>(pic.data.size()));
    w.WriteBytes(pic.data.data(), pic.data.size());
    return Option(h, ORVSB_SETFOREPIC_PACKET, payload, 12);
}

std::vector<uint8_t> MakeCanvasFile(ORVSB_PACKET h, const WbCanvasFile& f) {
    std::vector<uint8_t> payload(32 + f.background.data.size() + f.foreground.data.size());
    CByteWriter w(payload);
    for (uint32_t v :
         {0u, 1u, f.finishNo, f.commandNo, static_cast<uint32_t>(f.background.data.size()),
          f.background.uncompressedLength, static_cast<uint32_t>(f.foreground.data.size()),
          f.foreground.uncompressedLength})
        w.WriteU32(v);
    w.WriteBytes(f.background.data.data(), f.background.data.size());
    w.WriteBytes(f.foreground.data.data(), f.foreground.data.size());
    return Option(h, ORVSB_SETCANVASFILE_PACKET, payload, 12);
}

std::vector<uint8_t> MakeFeedback(ORVSB_PACKET h,
                                  const std::vector<std::span<const uint8_t>>& graphs) {
    size_t entryBytes = 0;
    for (auto g : graphs) entryBytes += 4 + g.size();
    std::vector<uint8_t> payload(8 + entryBytes);
    CByteWriter w(payload);
    w.WriteU32(static_cast<uint32_t>(entryBytes + 4));  // L: entries and their length words + 4
    w.WriteU32(static_cast<uint32_t>(graphs.size()));
    for (auto g : graphs) {
        const size_t at = w.Written() + 4;
        w.WriteU32(static_cast<uint32_t>(g.size()));
        w.WriteBytes(g.data(), g.size());
        PutWord(std::span<uint8_t>(payload).subspan(at), kOffFinish, 0);
    }
    return Option(h, ORVSB_FEEDBACK_PACKET, payload, 12);
}

std::vector<uint8_t> MakeThumbnail(ORVSB_PACKET h, const WbThumbnail& t) {
    h.dwKind = PT_THUMBNAIL;
    h.nPacketOrder = h.nGraphNo = 0;
    h.bFinish = 0;
    h.nFinishNo = 0;
    h.bNumbered = h.bSparePoint = 0;
    h.dwType = static_cast<uint32_t>(t.png.size());
    std::vector<uint8_t> payload(8 + t.png.size());
    CByteWriter w(payload);
    w.WriteU32(t.width);
    w.WriteU32(t.height);
    w.WriteBytes(t.png.data(), t.png.size());
    return MakePacket(h, payload, 8);
}

bool ReadForegroundPicture(std::span<const uint8_t> packet, WbPicture& out) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_SETFOREPIC_PACKET, payload)) return false;
    CByteReader r(payload);
    r.ReadU32(out.uncompressedLength);
    r.ReadU32(out.storedLength);
    return r.Ok() && r.Take(out.storedLength, out.data);
}

bool ReadCanvasFile(std::span<const uint8_t> packet, WbCanvasFile& out) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_SETCANVASFILE_PACKET, payload)) return false;
    CByteReader r(payload);
    r.Skip(8);
    r.ReadU32(out.finishNo);
    r.ReadU32(out.commandNo);
    r.ReadU32(out.background.storedLength);
    r.ReadU32(out.background.uncompressedLength);
    r.ReadU32(out.foreground.storedLength);
    r.ReadU32(out.foreground.uncompressedLength);
    r.Take(out.background.storedLength, out.background.data);
    r.Take(out.foreground.storedLength, out.foreground.data);
    return r.Ok();
}

bool ReadFeedback(std::span<const uint8_t> packet, std::vector<std::span<const uint8_t>>& entries) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_FEEDBACK_PACKET, payload)) return false;
    CByteReader r(payload);
    uint32_t declared = 0, count = 0;
    r.ReadU32(declared);
    r.ReadU32(count);
    entries.clear();
    // CheckPacket has walked these entries already; the reads below cannot fail.
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        uint32_t length = 0;
        std::span<const uint8_t> entry;
        if (r.ReadU32(length) && r.Take(length, entry)) entries.push_back(entry);
    }
    return r.Ok();
}

bool ReadThumbnail(std::span<const uint8_t> packet, WbThumbnail& out) {
    ORVSB_PACKET h;
    if (CheckPacket(packet, &h) != PacketCheck::Ok || h.dwKind != PT_THUMBNAIL) return false;
    CByteReader r(packet.subspan(kHeaderSize));
    r.ReadU32(out.width);
    r.ReadU32(out.height);
    return r.Ok() && r.Take(h.dwType, out.png);
}

}  // namespace wb
