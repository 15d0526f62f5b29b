// Plain routines that convert one rectangle of pixels between planar YUV 4:2:0, packed YUV 4:2:2,
// packed RGB of 32, 24, 16 and 15 bits and 8-bit grey, with an optional vertical flip (bit 0 of
// flags). The colour-space converter is their caller: it runs the initialisers (through its
// first construction), then calls the routines directly or through the routine pointers below.
//
// Pixel layouts, bytes in memory order (16-bit pixels are little-endian words):
//   rgb32 B, G, R, x   bgr32 R, G, B, x   rgb24 B, G, R
//   rgb16 R 15-11, G 10-5, B 4-0          rgb15 R 14-10, G 9-5, B 4-0
//   yuy2 Y0 U Y1 V   yvyu Y0 V Y1 U   uyvy U Y0 V Y1   vyuy V Y0 U Y1   gray8 one luma byte
// The flip: the RGB or packed 4:2:2 side is the one traversed bottom-up (writers start at the
// destination's last row, readers at the source's last row); copies read the source bottom-up.
// Routines on 2 x 2 blocks ignore an odd last row or column. Pure functions of their arguments
// once initialised; any thread.
#pragma once

#include <cstdint>

namespace VoIP2 {

// A planar 4:2:0 picture: Y, then U (Cb), then V (Cr); chroma at half width and half height.
struct _IMAGE_PLANE {
    uint8_t* y;
    int32_t strideY;
    uint8_t* u;
    int32_t strideU;
    uint8_t* v;
    int32_t strideV;
};

constexpr uint32_t kFlipVertical = 1;

using PackedToPackedRoutine = void (*)(const uint8_t* src, int32_t srcStride, uint8_t* dst,
                                       int32_t dstStride, int32_t width, int32_t height,
                                       uint32_t flags);
using PlanarToPackedRoutine = void (*)(const _IMAGE_PLANE* src, uint8_t* dst, int32_t dstStride,
                                       int32_t width, int32_t height, uint32_t flags);
using PackedToPlanarRoutine = void (*)(const uint8_t* src, int32_t srcStride,
                                       const _IMAGE_PLANE* dst, int32_t width, int32_t height,
                                       uint32_t flags);

void InitRGB2RGB();
void InitYUV2YUV();
void InitRGB2YUV();
void InitYUV2RGB();

// Planar 4:2:0 to RGB (2 x 2 blocks); rgb32 gets fourth byte 255.
void yv12torgb32_c(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yv12torgb24_c(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yv12torgb16_c(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yv12torgb15_c(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
// Packed 4:2:2 to RGB (every row, pixel pairs); rgb32 gets fourth byte 0.
void yuy2torgb32_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yuy2torgb24_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void uyvytorgb32_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void uyvytorgb24_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);

// YUV to YUV and grey.
void yv12toyuy2_c(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yv12toyvyu_c(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yv12touyvy_c(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yv12tovyuy_c(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yuy2toyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void yvyutoyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void uyvytoyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void vyuytoyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void yxyxtogray8_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void xyxytogray8_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yxyxtoxyxy_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);

// RGB to YUV and grey.
void rgb32toyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void bgr32toyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void rgb24toyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void rgb16toyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void rgb15toyv12_c(const uint8_t*, int32_t, const _IMAGE_PLANE*, int32_t, int32_t, uint32_t);
void rgb32togray8_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb24togray8_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb16togray8_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb15togray8_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb32toyuy2_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb24toyuy2_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb32touyvy_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb24touyvy_c(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);

// Same-format copies (row by row through memlinecpy_accel).
void rgb32to32(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb24to24(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb16to16(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void rgb15to15(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yuy2toyuy2(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yvyutoyvyu(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void uyvytouyvy(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void vyuytovyuy(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yv12togray8(const _IMAGE_PLANE*, uint8_t*, int32_t, int32_t, int32_t, uint32_t);
void yv12toyv12(const _IMAGE_PLANE* src, const _IMAGE_PLANE* dst, int32_t width, int32_t height,
                uint32_t flags);

// Copies rows bytes-per-row wide; one block copy when both strides equal the row and there is
// no flip, else row by row (the source from its last row upwards when flipping).
void memlinecpy_accel(uint8_t* dst, const uint8_t* src, int32_t dstStride, int32_t srcStride,
                      int32_t bytesPerRow, int32_t rows, bool flip);

// Routine pointers, filled by the initialisers.
extern PlanarToPackedRoutine yv12torgb32, yv12torgb24, yv12torgb16, yv12torgb15;
extern PackedToPackedRoutine yuy2torgb32, yuy2torgb24, uyvytorgb32, uyvytorgb24;
extern PlanarToPackedRoutine yv12toyuy2, yv12toyvyu, yv12touyvy, yv12tovyuy;
extern PackedToPlanarRoutine yuy2toyv12, yvyutoyv12, uyvytoyv12, vyuytoyv12;
extern PackedToPackedRoutine yuy2togray8, yvyutogray8, uyvytogray8, vyuytogray8, yxyxtoxyxy;
extern PackedToPlanarRoutine rgb32toyv12, rgb24toyv12, rgb16toyv12, rgb15toyv12, bgr32toyv12;
extern PackedToPackedRoutine rgb32togray8, rgb24togray8, rgb16togray8, rgb15togray8;
extern PackedToPackedRoutine rgb32toyuy2, rgb24toyuy2, rgb32touyvy, rgb24touyvy;

}  // namespace VoIP2
