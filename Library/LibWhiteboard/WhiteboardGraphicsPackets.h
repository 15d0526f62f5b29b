// Payloads of the graphics packets (kind 1): begin, point, colour, width, finish, delete,
// text image, inserted picture, background picture and colour, edit rectangle, point burst
// and flood-fill bitmap. Writers return a whole packet; readers take a packet that passed
// CheckPacket with the matching type and fail otherwise. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace wb {

using OwnerName = std::array<uint8_t, kOwnerNameBytes>;  // UTF-16LE, NUL padded

struct WbPoint {
    int32_t x = 0, y = 0;
    bool operator==(const WbPoint&) const = default;
};

struct WbBegin {
    uint32_t graphType = 0;
    uint32_t action = 0;  // 1 touch down, 5 move, 2 touch up
    int32_t width = 0;    // -1 with graph type 45: a flood fill that brings its own bitmap
    uint32_t color = 0;
    WbPoint point;
    OwnerName ownerName{};
};

struct WbMiddle {
    WbPoint point;
    uint32_t action = 0;
};

// Picture bytes: raw PNG when storedLength equals uncompressedLength, else a zlib stream.
struct WbPicture {
    uint32_t storedLength = 0;
    uint32_t uncompressedLength = 0;
    std::span<const uint8_t> data;  // storedLength bytes inside the packet
};

struct WbInsertPicture {
    WbPoint origin;
    WbPicture picture;
    OwnerName ownerName{};
};

struct WbBackgroundPicture {  // type 11, as a graphics packet or a canvas option
    uint32_t mode = 0;        // 1 centred and cropped, 2 tiled, 3 stretched, 4 fit height
    WbPicture picture;
};

struct WbBackgroundColor {  // type 13
    uint32_t color = 0;
    uint32_t alpha = 0;  // alpha x 255
};

struct WbRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WbPointBurst {  // type 18
    uint32_t action = 5;
    std::array<WbPoint, kCompressMiddlePoints> points{};
};

// The header passed in gives kind, canvas, address, numbers and flags; type and size are set.
std::vector<uint8_t> MakeBegin(ORVSB_PACKET h, const WbBegin& begin);
std::vector<uint8_t> MakeMiddle(ORVSB_PACKET h, const WbMiddle& middle);
std::vector<uint8_t> MakeSetColor(ORVSB_PACKET h, uint32_t color);
std::vector<uint8_t> MakeSetWidth(ORVSB_PACKET h, int32_t width);
std::vector<uint8_t> MakeFinish(ORVSB_PACKET h);
std::vector<uint8_t> MakeDelete(ORVSB_PACKET h);  // bFinish set to 1
std::vector<uint8_t> MakeFillText(ORVSB_PACKET h, std::span<const uint8_t> png);
// Type 12 unless h.dwType is 10.
std::vector<uint8_t> MakeInsertPicture(ORVSB_PACKET h, const WbInsertPicture& picture);
// Kind taken from h (1 or 2); bFinish 1 for graphics.
std::vector<uint8_t> MakeBackgroundPicture(ORVSB_PACKET h, const WbBackgroundPicture& picture);
std::vector<uint8_t> MakeBackgroundColor(ORVSB_PACKET h, const WbBackgroundColor& color);
std::vector<uint8_t> MakeExpandRect(ORVSB_PACKET h, const WbRect& rect);
std::vector<uint8_t> MakePointBurst(ORVSB_PACKET h, const WbPointBurst& burst);
// An empty picture gives the 72-byte packet without an image; bFinish set to 1.
std::vector<uint8_t> MakeFloodFillBitmap(ORVSB_PACKET h, const WbPicture& picture);

bool ReadBegin(std::span<const uint8_t> packet, WbBegin& out);
bool ReadMiddle(std::span<const uint8_t> packet, WbMiddle& out);
bool ReadSetColor(std::span<const uint8_t> packet, uint32_t& color);
bool ReadSetWidth(std::span<const uint8_t> packet, int32_t& width);
bool ReadFillText(std::span<const uint8_t> packet, std::span<const uint8_t>& png);
bool ReadInsertPicture(std::span<const uint8_t> packet, WbInsertPicture& out);
bool ReadBackgroundPicture(std::span<const uint8_t> packet, WbBackgroundPicture& out);
bool ReadBackgroundColor(std::span<const uint8_t> packet, WbBackgroundColor& out);
// The same from the payload alone (the bytes after the 52-byte header), as the graph manager
// hands a committed background to its canvas.
bool ReadBackgroundPicturePayload(std::span<const uint8_t> payload, WbBackgroundPicture& out);
bool ReadBackgroundColorPayload(std::span<const uint8_t> payload, WbBackgroundColor& out);
bool ReadExpandRect(std::span<const uint8_t> packet, WbRect& out);
bool ReadPointBurst(std::span<const uint8_t> packet, WbPointBurst& out);
bool ReadFloodFillBitmap(std::span<const uint8_t> packet, WbPicture& out);

// A reader positioned at offset 52 of a packet of the given type that passed CheckPacket.
bool PayloadOf(std::span<const uint8_t> packet, uint32_t type, std::span<const uint8_t>& payload);

}  // namespace wb
