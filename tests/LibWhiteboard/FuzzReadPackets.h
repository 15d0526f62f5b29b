// Fuzz helpers: every payload reader on one packet, and a packet wrapped around fuzz bytes
// so the fuzzer spends its time past the envelope.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"

namespace wbfuzz {

inline void Inflate(const wb::WbPicture& picture) {
    std::vector<uint8_t> png;
    wb::InflatePicture(picture, png);
}

// Runs the reader of the packet's type; readers of other types must refuse it.
inline void ReadEveryPayload(std::span<const uint8_t> p) {
    wb::WbBegin begin;
    wb::WbMiddle middle;
    uint32_t color = 0;
    int32_t width = 0;
    std::span<const uint8_t> png;
    wb::WbInsertPicture insert;
    wb::WbBackgroundPicture background;
    wb::WbBackgroundColor backgroundColor;
    wb::WbRect rect;
    wb::WbPointBurst burst;
    wb::WbPicture picture;
    wb::WbCanvasFile file;
    wb::WbThumbnail thumbnail;
    std::vector<std::span<const uint8_t>> entries;
    wb::ReadBegin(p, begin);
    wb::ReadMiddle(p, middle);
    wb::ReadSetColor(p, color);
    wb::ReadSetWidth(p, width);
    wb::ReadFillText(p, png);
    if (wb::ReadInsertPicture(p, insert)) Inflate(insert.picture);
    if (wb::ReadBackgroundPicture(p, background)) Inflate(background.picture);
    wb::ReadBackgroundColor(p, backgroundColor);
    wb::ReadExpandRect(p, rect);
    wb::ReadPointBurst(p, burst);
    if (wb::ReadFloodFillBitmap(p, picture)) Inflate(picture);
    if (wb::ReadForegroundPicture(p, picture)) Inflate(picture);
    if (wb::ReadCanvasFile(p, file)) {
        Inflate(file.background);
        Inflate(file.foreground);
    }
    if (wb::ReadFeedback(p, entries))
        for (auto entry : entries) ReadEveryPayload(entry);
    wb::ReadThumbnail(p, thumbnail);
}

// A packet of the given kind and type whose payload is the fuzz bytes.
inline std::vector<uint8_t> Wrap(uint32_t kind, uint32_t type, std::span<const uint8_t> body) {
    wb::ORVSB_PACKET h;
    h.dwKind = kind;
    h.dwType = type;
    return wb::MakePacket(h, body, 0);
}

}  // namespace wbfuzz
