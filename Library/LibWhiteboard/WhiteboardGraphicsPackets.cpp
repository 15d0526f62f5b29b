#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"

#include "Library/LibComm/ByteCursor.h"

namespace wb {
namespace {

// Words after offset 52 of a fixed-size packet, written through the shared writer.
template <size_t N>
struct Payload {
    std::array<uint8_t, N> bytes{};
    CByteWriter w{bytes};
};

std::vector<uint8_t> Graphics(ORVSB_PACKET h, uint32_t type, std::span<const uint8_t> payload,
                              size_t tail) {
    h.dwType = type;
    return MakePacket(h, payload, tail);
}

// Packet with a picture: fixed words, then the picture bytes, then a reserved tail.
std::vector<uint8_t> WithBytes(ORVSB_PACKET h, uint32_t type, std::span<const uint8_t> words,
                               std::span<const uint8_t> data, size_t tail) {
    std::vector<uint8_t> payload(words.size() + data.size());
    CByteWriter w(payload);
    w.WriteBytes(words.data(), words.size());
    w.WriteBytes(data.data(), data.size());
    return Graphics(h, type, payload, tail);
}

bool ReadPoint(CByteReader& r, WbPoint& p) { return r.ReadI32(p.x) && r.ReadI32(p.y); }

bool ReadPicture(CByteReader& r, uint32_t stored, uint32_t uncompressed, WbPicture& out) {
    out.storedLength = stored;
    out.uncompressedLength = uncompressed;
    return r.Take(stored, out.data);
}

}  // namespace

bool PayloadOf(std::span<const uint8_t> packet, uint32_t type, std::span<const uint8_t>& payload) {
    ORVSB_PACKET h;
    if (CheckPacket(packet, &h) != PacketCheck::Ok || h.dwKind == PT_THUMBNAIL || h.dwType != type)
        return false;
    payload = packet.subspan(kHeaderSize);
    return true;
}

std::vector<uint8_t> MakeBegin(ORVSB_PACKET h, const WbBegin& b) {
    Payload<kBeginSize - kHeaderSize - 8> p;
    for (uint32_t v : {b.graphType, b.action, static_cast<uint32_t>(b.width), b.color,
                       static_cast<uint32_t>(b.point.x), static_cast<uint32_t>(b.point.y)})
        p.w.WriteU32(v);
    p.w.WriteBytes(b.ownerName.data(), b.ownerName.size());
    return Graphics(h, DATA_BEGIN, p.bytes, 8);
}

std::vector<uint8_t> MakeMiddle(ORVSB_PACKET h, const WbMiddle& m) {
    Payload<12> p;
    p.w.WriteU32(static_cast<uint32_t>(m.point.x));
    p.w.WriteU32(static_cast<uint32_t>(m.point.y));
    p.w.WriteU32(m.action);
    return Graphics(h, DATA_MIDDLE, p.bytes, 8);
}

std::vector<uint8_t> MakeSetColor(ORVSB_PACKET h, uint32_t color) {
    Payload<4> p;
    p.w.WriteU32(color);
    return Graphics(h, ORVSB_SETCLR_PACKET, p.bytes, 8);
}

std::vector<uint8_t> MakeSetWidth(ORVSB_PACKET h, int32_t width) {
    Payload<4> p;
    p.w.WriteU32(static_cast<uint32_t>(width));
    return Graphics(h, ORVSB_SETWIDTH_PACKET, p.bytes, 12);
}

std::vector<uint8_t> MakeFinish(ORVSB_PACKET h) { return Graphics(h, ORVSB_FINISH_PACKET, {}, 12); }

std::vector<uint8_t> MakeDelete(ORVSB_PACKET h) {
    h.bFinish = 1;
    return Graphics(h, DATA_DELETE, {}, 8);
}

std::vector<uint8_t> MakeFillText(ORVSB_PACKET h, std::span<const uint8_t> png) {
    Payload<4> p;
    p.w.WriteU32(static_cast<uint32_t>(png.size()));
    return WithBytes(h, ORVSB_FILLTEXT_PACKET, p.bytes, png, 12);
}

std::vector<uint8_t> MakeInsertPicture(ORVSB_PACKET h, const WbInsertPicture& pic) {
    Payload<kInsertPicBase - kHeaderSize - 12> p;
    p.w.WriteU32(static_cast<uint32_t>(pic.origin.x));
    p.w.WriteU32(static_cast<uint32_t>(pic.origin.y));
    p.w.WriteU32(static_cast<uint32_t>(pic.picture.data.size()));
    p.w.WriteU32(pic.picture.uncompressedLength);
    p.w.WriteBytes(pic.ownerName.data(), pic.ownerName.size());
    const uint32_t type = h.dwType == ORVSB_INSERTPIC_PACKET_OLD ? ORVSB_INSERTPIC_PACKET_OLD
                                                                 : ORVSB_INSERTPIC_PACKET;
    return WithBytes(h, type, p.bytes, pic.picture.data, 12);
}

std::vector<uint8_t> MakeBackgroundPicture(ORVSB_PACKET h, const WbBackgroundPicture& bk) {
    if (h.dwKind == PT_GRAPH) h.bFinish = 1;
    Payload<12> p;
    p.w.WriteU32(bk.mode);
    p.w.WriteU32(bk.picture.uncompressedLength);
    p.w.WriteU32(static_cast<uint32_t>(bk.picture.data.size()));
    return WithBytes(h, ORVSB_SETBKPIC_PACKET, p.bytes, bk.picture.data, 12);
}

std::vector<uint8_t> MakeBackgroundColor(ORVSB_PACKET h, const WbBackgroundColor& c) {
    if (h.dwKind == PT_GRAPH) h.bFinish = 1;
    Payload<8> p;
    p.w.WriteU32(c.color);
    p.w.WriteU32(c.alpha);
    return Graphics(h, ORVSB_SETBKCLR_PACKET, p.bytes, 8);
}

std::vector<uint8_t> MakeExpandRect(ORVSB_PACKET h, const WbRect& r) {
    Payload<16> p;
    for (int32_t v : {r.left, r.top, r.right, r.bottom}) p.w.WriteU32(static_cast<uint32_t>(v));
    return Graphics(h, ORVSB_EXPAND_EDIT_RECT, p.bytes, 8);
}

std::vector<uint8_t> MakePointBurst(ORVSB_PACKET h, const WbPointBurst& burst) {
    Payload<4 + 8 * kCompressMiddlePoints> p;
    p.w.WriteU32(burst.action);
    for (const WbPoint& pt : burst.points) {
        p.w.WriteU32(static_cast<uint32_t>(pt.x));
        p.w.WriteU32(static_cast<uint32_t>(pt.y));
    }
    return Graphics(h, ORVSB_COMPRESS_MIDDLE_PACKET, p.bytes, 8);
}

std::vector<uint8_t> MakeFloodFillBitmap(ORVSB_PACKET h, const WbPicture& pic) {
    h.bFinish = 1;
    Payload<8> p;
    p.w.WriteU32(static_cast<uint32_t>(pic.data.size()));
    p.w.WriteU32(pic.data.empty() ? 0 : pic.uncompressedLength);
    // Without an image the packet is 72 bytes: the two words and 12 reserved bytes.
    return WithBytes(h, ORVSB_FLOODFILL_BMP_PACKET, p.bytes, pic.data, 12);
}

bool ReadBegin(std::span<const uint8_t> packet, WbBegin& out) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, DATA_BEGIN, payload)) return false;
    CByteReader r(payload);
    WbBegin b;
    r.ReadU32(b.graphType);
    r.ReadU32(b.action);
    r.ReadI32(b.width);
    r.ReadU32(b.color);
    ReadPoint(r, b.point);
    r.ReadInto(b.ownerName.data(), b.ownerName.size());
    if (!r.Ok()) return false;
    out = b;
    return true;
}

bool ReadMiddle(std::span<const uint8_t> packet, WbMiddle& out) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, DATA_MIDDLE, payload)) return false;
    CByteReader r(payload);
    return ReadPoint(r, out.point) && r.ReadU32(out.action);
}

bool ReadSetColor(std::span<const uint8_t> packet, uint32_t& color) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_SETCLR_PACKET, payload)) return false;
    CByteReader r(payload);
    return r.ReadU32(color);
}

bool ReadSetWidth(std::span<const uint8_t> packet, int32_t& width) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_SETWIDTH_PACKET, payload)) return false;
    CByteReader r(payload);
    return r.ReadI32(width);
}

bool ReadFillText(std::span<const uint8_t> packet, std::span<const uint8_t>& png) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_FILLTEXT_PACKET, payload)) return false;
    CByteReader r(payload);
    uint32_t n = 0;
    return r.ReadU32(n) && r.Take(n, png);
}

bool ReadInsertPicture(std::span<const uint8_t> packet, WbInsertPicture& out) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_INSERTPIC_PACKET, payload) &&
        !PayloadOf(packet, ORVSB_INSERTPIC_PACKET_OLD, payload))
        return false;
    CByteReader r(payload);
    uint32_t stored = 0, uncompressed = 0;
    ReadPoint(r, out.origin);
    r.ReadU32(stored);
    r.ReadU32(uncompressed);
    r.ReadInto(out.ownerName.data(), out.ownerName.size());
    return r.Ok() && ReadPicture(r, stored, uncompressed, out.picture);
}

bool ReadBackgroundPicture(std::span<const uint8_t> packet, WbBackgroundPicture& out) {
    std::span<const uint8_t> payload;
    return PayloadOf(packet, ORVSB_SETBKPIC_PACKET, payload) &&
           ReadBackgroundPicturePayload(payload, out);
}

bool ReadBackgroundPicturePayload(std::span<const uint8_t> payload, WbBackgroundPicture& out) {
    CByteReader r(payload);
    uint32_t stored = 0, uncompressed = 0;
    r.ReadU32(out.mode);
    r.ReadU32(uncompressed);
    r.ReadU32(stored);
    return r.Ok() && ReadPicture(r, stored, uncompressed, out.picture);
}

bool ReadBackgroundColor(std::span<const uint8_t> packet, WbBackgroundColor& out) {
    std::span<const uint8_t> payload;
    return PayloadOf(packet, ORVSB_SETBKCLR_PACKET, payload) &&
           ReadBackgroundColorPayload(payload, out);
}

bool ReadBackgroundColorPayload(std::span<const uint8_t> payload, WbBackgroundColor& out) {
    CByteReader r(payload);
    return r.ReadU32(out.color) && r.ReadU32(out.alpha);
}

bool ReadExpandRect(std::span<const uint8_t> packet, WbRect& out) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_EXPAND_EDIT_RECT, payload)) return false;
    CByteReader r(payload);
    return r.ReadI32(out.left) && r.ReadI32(out.top) && r.ReadI32(out.right) &&
           r.ReadI32(out.bottom);
}

bool ReadPointBurst(std::span<const uint8_t> packet, WbPointBurst& out) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_COMPRESS_MIDDLE_PACKET, payload)) return false;
    CByteReader r(payload);
    r.ReadU32(out.action);
    for (WbPoint& pt : out.points) ReadPoint(r, pt);
    return r.Ok();
}

bool ReadFloodFillBitmap(std::span<const uint8_t> packet, WbPicture& out) {
    std::span<const uint8_t> payload;
    if (!PayloadOf(packet, ORVSB_FLOODFILL_BMP_PACKET, payload)) return false;
    CByteReader r(payload);
    uint32_t stored = 0, uncompressed = 0;
    r.ReadU32(stored);
    r.ReadU32(uncompressed);
    return r.Ok() && ReadPicture(r, stored, uncompressed, out);
}

}  // namespace wb
