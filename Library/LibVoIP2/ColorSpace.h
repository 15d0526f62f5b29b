// Pixel-format codes and the stride and picture-size rules of each format. A planar picture of
// height H and luma stride S is one buffer: Y (H rows of S bytes), then the first chroma plane,
// then the second (H/2 rows of S/2 bytes each). Pure functions; any thread.
#pragma once

#include <cstdint>

#include "Library/LibVoIP2/VoIPFrame.h"

namespace VoIP2 {

namespace fourcc {
constexpr uint32_t kI420 = MakeFourCC("I420");
constexpr uint32_t kIYUV = MakeFourCC("IYUV");
constexpr uint32_t kYV12 = MakeFourCC("YV12");
constexpr uint32_t kYUY2 = MakeFourCC("YUY2");
constexpr uint32_t kYUYV = MakeFourCC("YUYV");
constexpr uint32_t kYVYU = MakeFourCC("YVYU");
constexpr uint32_t kUYVY = MakeFourCC("UYVY");
constexpr uint32_t kVYUY = MakeFourCC("VYUY");
constexpr uint32_t kRG32 = MakeFourCC("RG32");
constexpr uint32_t kARGB = MakeFourCC("ARGB");
constexpr uint32_t kBG32 = MakeFourCC("BG32");
constexpr uint32_t kRG24 = MakeFourCC("RG24");
constexpr uint32_t kRG16 = MakeFourCC("RG16");
constexpr uint32_t kRG15 = MakeFourCC("RG15");
constexpr uint32_t kGRAY = MakeFourCC("GRAY");
constexpr uint32_t kUnknown = MakeFourCC("UUK ");
}  // namespace fourcc

// Largest width or height any picture may have here (screens are capped well below it), so
// that every stride and size below fits 32 bits.
constexpr int32_t kMaxPictureDimension = 16384;

bool ColorSpaceIsPlanar(uint32_t code);  // I420, IYUV, YV12
// Bytes per pixel of a packed row (the Y plane for planar codes); 0 for unknown codes.
int32_t ColorSpaceBytesPerPixel(uint32_t code);

// Smallest 4-byte aligned stride; 0 for codes without one (also BG32), for a width outside
// 1..kMaxPictureDimension, or for an odd width of a planar code.
int32_t ColorSpaceGetMinStride(uint32_t code, int32_t width);
// Bytes of a picture; 0 when the stride or height is outside its range or, for planar codes,
// odd.
int32_t ColorSpaceGetBitmapSizeByStride(uint32_t code, int32_t stride, int32_t height);
int32_t ColorSpaceGetBitmapSizeByDim(uint32_t code, int32_t width, int32_t height);

}  // namespace VoIP2
