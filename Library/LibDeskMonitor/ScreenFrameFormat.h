// The screen-stream records: the 12-byte head every record starts with, the 64-byte frame
// header of H.264 records, the 52-byte bitmap header, the cursor records, and a checked reader
// that tells what a record is or why it is dropped. Format only: no sockets, threads or clock.
// Plain functions and values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace screen {

constexpr uint32_t Tag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

constexpr uint32_t kTagH264 = Tag("HHRF");       // tagDESKFRAMEHEADER + Annex-B NAL units
constexpr uint32_t kTagJpeg = Tag("HJRF");       // tagDESKBITMAPHEADER + BITMAPINFO + zlib(JPEG)
constexpr uint32_t kTagBitmap = Tag("HMRF");     // tagDESKBITMAPHEADER + zlib(BITMAPINFO + rows)
constexpr uint32_t kTagCursor = Tag("HRUC");     // head + zlib(tagDESKCURSORRECORD)
constexpr uint32_t kTagCursorPos = Tag("SPUC");  // head + u16 x + u16 y

constexpr size_t kHeadSize = 12;
constexpr size_t kFrameHeaderSize = 64;
constexpr size_t kBitmapHeaderSize = 52;
constexpr size_t kMinJpegRecord = 96;  // bitmap header plus the smallest BITMAPINFO and a body
constexpr size_t kCursorPosRecord = 16;
constexpr size_t kBitmapInfoHeaderSize = 40;

// The capture thread's record buffer and the TCP reassembly buffer.
constexpr uint32_t kMaxTcpRecord = 2365440;
// The reliable-multicast frame assembler's buffer: twice the capture buffer.
constexpr uint32_t kMaxMulticastRecord = 4730880;

enum class FrameKind : uint32_t { Other = 0, Key = 1, Parameters = 2 };

struct RecordHead {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint32_t timeStamp = 0;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

// tagDESKFRAMEHEADER, the head of "HHRF".
struct DeskFrameHeader {
    RecordHead head;
    uint32_t codedWidth = 0;
    uint32_t codedHeight = 0;
    Rect screen;
    FrameKind kind = FrameKind::Other;
};

// tagDESKBITMAPHEADER, the head of "HJRF" and "HMRF"; fields the reader ignores are absent.
struct DeskBitmapHeader {
    RecordHead head;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    Rect update;  // right and bottom exclusive
};

// A checked record: the header fields and the body after them, which stays in the caller's
// buffer. For "HJRF" bitmapInfo is the uncompressed BITMAPINFO and body the zlib data.
struct ScreenRecord {
    RecordHead head;
    DeskFrameHeader frame;    // "HHRF"
    DeskBitmapHeader bitmap;  // "HJRF", "HMRF"
    uint16_t cursorX = 0;     // "SPUC"
    uint16_t cursorY = 0;
    std::span<const uint8_t> bitmapInfo;
    std::span<const uint8_t> body;
};

enum class RecordDrop {
    None,
    ShortHead,       // fewer than 12 bytes
    LengthMismatch,  // the length field differs from the bytes delivered
    ShortRecord,     // shorter than its tag's header
    BadBitmapInfo,   // "HJRF" whose BITMAPINFO runs past the record
    UnknownTag,
};

// Reads one delivered record; on a drop, reason tells why and the record is not usable.
RecordDrop ParseScreenRecord(std::span<const uint8_t> bytes, ScreenRecord& record);

// Length of a BITMAPINFO from its header fields: biSize plus the masks or the palette.
// Zero when it cannot be represented.
uint64_t BitmapInfoLength(uint32_t biSize, uint16_t bitCount, uint32_t compression);

// Capture size raised to a multiple of 16, as the encoder codes it.
constexpr uint32_t CodedSize(uint32_t size) { return (size + 15) & ~uint32_t{15}; }

// Milliseconds of the wall clock, kept modulo 2^32.
uint32_t TimeStampMs(int64_t seconds, int64_t microseconds);

// Writers; each returns the whole record.
std::vector<uint8_t> BuildH264Record(uint32_t captureWidth, uint32_t captureHeight, FrameKind kind,
                                     uint32_t timeStamp, std::span<const uint8_t> annexB);
std::vector<uint8_t> BuildBitmapRecord(uint32_t tag, uint32_t timeStamp, uint32_t screenWidth,
                                       uint32_t screenHeight, const Rect& update,
                                       std::span<const uint8_t> body);
std::vector<uint8_t> BuildCursorRecord(uint32_t timeStamp, std::span<const uint8_t> zlibBody);
std::vector<uint8_t> BuildCursorPosRecord(uint32_t timeStamp, uint16_t x, uint16_t y);

}  // namespace screen
