#include "Library/LibWhiteboard/WhiteboardBundle.h"

#include <limits>

#include "Library/LibComm/ByteCursor.h"

namespace wb {

uint16_t BundleKindFor(uint32_t firstCanvasId) {
    return firstCanvasId == ORV_CANVAS_ID_DETAIL || firstCanvasId == ORV_CANVAS_ID_COMMENT
               ? kBundleKindIndividual
               : kBundleKindClass;
}

std::vector<uint8_t> MakeBundle(const WbBundleHeader& header,
                                const std::vector<std::span<const uint8_t>>& packets,
                                uint16_t forceKind) {
    if (packets.size() > std::numeric_limits<uint16_t>::max()) return {};
    size_t total = kBundleHeaderSize;
    for (auto p : packets) total += 4 + p.size();
    uint16_t kind = forceKind;
    if (kind == 0)
        kind = BundleKindFor(packets.empty() ? 0 : GetWord(packets.front(), kOffCanvasId));
    std::vector<uint8_t> out(total);
    CByteWriter w(out);
    w.WriteU32(kBundleMagic);
    w.WriteU32(header.sessionStamp);
    w.WriteU32(header.route);
    w.WriteU32(static_cast<uint32_t>(kind) | static_cast<uint32_t>(packets.size()) << 16);
    for (auto p : packets) {
        w.WriteU32(static_cast<uint32_t>(p.size()));
        w.WriteBytes(p.data(), p.size());
    }
    return out;
}

const char* BundleCheckName(BundleCheck check) {
    switch (check) {
        case BundleCheck::Ok:
            return "ok";
        case BundleCheck::TooShort:
            return "too short";
        case BundleCheck::BadMagic:
            return "bad magic";
        case BundleCheck::BadFraming:
            return "bad framing";
    }
    return "?";
}

BundleCheck ParseBundle(std::span<const uint8_t> bytes, WbBundleView& out) {
    out = WbBundleView{};
    CByteReader r(bytes);
    uint32_t kindAndCount = 0;
    WbBundleHeader& h = out.header;
    r.ReadU32(h.magic);
    r.ReadU32(h.sessionStamp);
    r.ReadU32(h.route);
    r.ReadU32(kindAndCount);
    if (!r.Ok()) return BundleCheck::TooShort;
    if (h.magic != kBundleMagic) return BundleCheck::BadMagic;
    h.kind = static_cast<uint16_t>(kindAndCount & 0xFFFF);
    h.count = static_cast<uint16_t>(kindAndCount >> 16);
    for (uint32_t i = 0; i < h.count; ++i) {
        uint32_t length = 0;
        std::span<const uint8_t> packet;
        if (!r.ReadU32(length) || length < kHeaderSize || length > kMaxPacketSize ||
            !r.Take(length, packet)) {
            out.packets.clear();
            return BundleCheck::BadFraming;
        }
        const PacketCheck check = CheckPacket(packet);
        if (check == PacketCheck::Ok)
            out.packets.push_back(packet);
        else
            ++out.dropped[static_cast<size_t>(check)];
    }
    return BundleCheck::Ok;
}

}  // namespace wb
