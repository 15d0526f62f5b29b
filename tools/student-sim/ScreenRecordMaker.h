// What a student's program sends when it shares its screen: bitmap ("HMRF"), JPEG ("HJRF"),
// cursor ("HRUC", "SPUC") and H.264 ("HHRF") records, made here with zlib, libjpeg and
// libx264 directly so the teacher's renderer is checked against an independent writer.
// Plain functions; CH264RecordMaker is one encoder, used on one thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibDeskMonitor/ScreenFrameFormat.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace simscreen {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitFields = 3;

// A smooth test picture with some detail: width x height pixels of bytesPerPixel bytes.
std::vector<uint8_t> TestPicture(int width, int height, int bytesPerPixel, uint32_t seed);

// A 40-byte BITMAPINFOHEADER with its masks (BI_BITFIELDS) or a zeroed palette (8 bits or less).
std::vector<uint8_t> BitmapInfo(uint16_t bitCount, uint32_t compression = kBiRgb,
                                uint32_t redMask = 0, uint32_t greenMask = 0,
                                uint32_t blueMask = 0);

std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes);

// "HMRF": zlib(BITMAPINFO + the rectangle's rows).
std::vector<uint8_t> BitmapRecord(uint32_t screenWidth, uint32_t screenHeight,
                                  const screen::Rect& update, std::span<const uint8_t> info,
                                  std::span<const uint8_t> rows);

// "HJRF": a 24-bit BITMAPINFO, then zlib(JPEG). bgrRows are the rectangle's pixels as blue,
// green, red; the JPEG carries them in that stored order.
std::vector<uint8_t> JpegRecord(uint32_t screenWidth, uint32_t screenHeight,
                                const screen::Rect& update, std::span<const uint8_t> bgrRows,
                                int quality = 90);

struct CursorImage {
    uint16_t hotspotX = 0;
    uint16_t hotspotY = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    std::vector<uint8_t> andMask;  // rows padded to 32 bits
    std::vector<uint8_t> colour;   // rows of width * bits / 8 bytes, no padding
};

// The tagDESKCURSORRECORD body before compression; shape may be null (no cursor).
std::vector<uint8_t> CursorBody(uint32_t flags, int32_t x, int32_t y, const CursorImage* shape);
// "HRUC": head + zlib(CursorBody).
std::vector<uint8_t> CursorRecord(uint32_t flags, int32_t x, int32_t y, const CursorImage* shape);

// H.264 records from RGBA pictures. Red and blue are swapped on the way in, as the teacher's
// encoder does, so that a decoder writing blue, green, red, 255 gives the source's bytes back.
class CH264RecordMaker {
public:
    CH264RecordMaker() = default;
    ~CH264RecordMaker();
    CH264RecordMaker(const CH264RecordMaker&) = delete;
    CH264RecordMaker& operator=(const CH264RecordMaker&) = delete;

    // width and height multiples of 16; false when no encoder opens.
    bool Open(int width, int height, int keyInterval = 25);
    // Kind 2: the SPS and PPS, each behind a four-byte start code.
    std::vector<uint8_t> ParameterRecord() const;
    // One RGBA picture (width * height * 4 bytes); the record it gives (kind 1 or 0).
    std::vector<uint8_t> Encode(std::span<const uint8_t> rgba);

private:
    void Close();

    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scale = nullptr;
    int m_width = 0;
    int m_height = 0;
    int64_t m_pts = 0;
};

}  // namespace simscreen
