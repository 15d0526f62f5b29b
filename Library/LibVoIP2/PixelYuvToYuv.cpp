// YUV to YUV: planar 4:2:0 to and from packed 4:2:2, luma extraction, byte-pair swaps, and the
// same-format copies built on memlinecpy_accel.
#include <cstring>
#include <mutex>

#include "Library/LibVoIP2/PixelFormatRoutines.h"
#include "Library/LibVoIP2/PixelLayouts.h"

namespace VoIP2 {

using namespace pixel;

PlanarToPackedRoutine yv12toyuy2, yv12toyvyu, yv12touyvy, yv12tovyuy;
PackedToPlanarRoutine yuy2toyv12, yvyutoyv12, uyvytoyv12, vyuytoyv12;
PackedToPackedRoutine yuy2togray8, yvyutogray8, uyvytogray8, vyuytogray8, yxyxtoxyxy;

void InitRGB2RGB() {
    // The same-depth RGB copies are called directly; nothing to select.
}

void InitYUV2YUV() {
    static std::once_flag done;
    std::call_once(done, [] {
        yv12toyuy2 = yv12toyuy2_c;
        yv12toyvyu = yv12toyvyu_c;
        yv12touyvy = yv12touyvy_c;
        yv12tovyuy = yv12tovyuy_c;
        yuy2toyv12 = yuy2toyv12_c;
        yvyutoyv12 = yvyutoyv12_c;
        uyvytoyv12 = uyvytoyv12_c;
        vyuytoyv12 = vyuytoyv12_c;
        yuy2togray8 = yxyxtogray8_c;
        yvyutogray8 = yxyxtogray8_c;
        uyvytogray8 = xyxytogray8_c;
        vyuytogray8 = xyxytogray8_c;
        yxyxtoxyxy = yxyxtoxyxy_c;
    });
}

void memlinecpy_accel(uint8_t* dst, const uint8_t* src, int32_t dstStride, int32_t srcStride,
                      int32_t bytesPerRow, int32_t rows, bool flip) {
    if (rows <= 0 || bytesPerRow <= 0) return;
    if (!flip && dstStride == bytesPerRow && srcStride == bytesPerRow) {
        std::memcpy(dst, src, static_cast<size_t>(bytesPerRow) * static_cast<size_t>(rows));
        return;
    }
    for (int32_t row = 0; row < rows; ++row) {
        std::memcpy(dst + static_cast<ptrdiff_t>(row) * dstStride,
                    Row(src, srcStride, row, rows, flip), static_cast<size_t>(bytesPerRow));
    }
}

namespace {

template <Packed422 kLayout>
void PlanarToPacked(const _IMAGE_PLANE* src, uint8_t* dst, int32_t dstStride, int32_t width,
                    int32_t height, uint32_t flags) {
    const bool flip = (flags & kFlipVertical) != 0;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* y = src->y + static_cast<ptrdiff_t>(row) * src->strideY;
        const uint8_t* u = src->u + static_cast<ptrdiff_t>(row / 2) * src->strideU;
        const uint8_t* v = src->v + static_cast<ptrdiff_t>(row / 2) * src->strideV;
        uint8_t* d = Row(dst, dstStride, row, height, flip);
        for (int32_t i = 0; i < width / 2; ++i) {
            uint8_t* p = d + 4 * i;
            p[kLayout.y0] = y[2 * i];
            p[kLayout.u] = u[i];
            p[kLayout.y1] = y[2 * i + 1];
            p[kLayout.v] = v[i];
        }
    }
}

template <Packed422 kLayout>
void PackedToPlanar(const uint8_t* src, int32_t srcStride, const _IMAGE_PLANE* dst, int32_t width,
                    int32_t height, uint32_t flags) {
    const bool flip = (flags & kFlipVertical) != 0;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = Row(src, srcStride, row, height, flip);
        uint8_t* y = dst->y + static_cast<ptrdiff_t>(row) * dst->strideY;
        for (int32_t i = 0; i < width / 2; ++i) {
            y[2 * i] = s[4 * i + kLayout.y0];
            y[2 * i + 1] = s[4 * i + kLayout.y1];
        }
        if (row % 2 != 0) continue;
        const uint8_t* next = row + 1 < height ? Row(src, srcStride, row + 1, height, flip) : s;
        uint8_t* u = dst->u + static_cast<ptrdiff_t>(row / 2) * dst->strideU;
        uint8_t* v = dst->v + static_cast<ptrdiff_t>(row / 2) * dst->strideV;
        for (int32_t i = 0; i < width / 2; ++i) {
            u[i] = static_cast<uint8_t>((s[4 * i + kLayout.u] + next[4 * i + kLayout.u] + 1) >> 1);
            v[i] = static_cast<uint8_t>((s[4 * i + kLayout.v] + next[4 * i + kLayout.v] + 1) >> 1);
        }
    }
}

// Luma bytes of packed 4:2:2 rows: the even bytes (offset 0) or the odd ones (offset 1).
template <int kOffset>
void PackedToGray(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
                  int32_t width, int32_t height, uint32_t flags) {
    const bool flip = (flags & kFlipVertical) != 0;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = Row(src, srcStride, row, height, flip);
        uint8_t* d = dst + static_cast<ptrdiff_t>(row) * dstStride;
        for (int32_t i = 0; i < width; ++i) d[i] = s[2 * i + kOffset];
    }
}

void CopyRows(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
              int32_t bytesPerRow, int32_t height, uint32_t flags) {
    memlinecpy_accel(dst, src, dstStride, srcStride, bytesPerRow, height,
                     (flags & kFlipVertical) != 0);
}

}  // namespace

void yv12toyuy2_c(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h, uint32_t f) {
    PlanarToPacked<kYuy2>(s, d, ds, w, h, f);
}
void yv12toyvyu_c(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h, uint32_t f) {
    PlanarToPacked<kYvyu>(s, d, ds, w, h, f);
}
void yv12touyvy_c(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h, uint32_t f) {
    PlanarToPacked<kUyvy>(s, d, ds, w, h, f);
}
void yv12tovyuy_c(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h, uint32_t f) {
    PlanarToPacked<kVyuy>(s, d, ds, w, h, f);
}
void yuy2toyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                  uint32_t f) {
    PackedToPlanar<kYuy2>(s, ss, d, w, h, f);
}
void yvyutoyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                  uint32_t f) {
    PackedToPlanar<kYvyu>(s, ss, d, w, h, f);
}
void uyvytoyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                  uint32_t f) {
    PackedToPlanar<kUyvy>(s, ss, d, w, h, f);
}
void vyuytoyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                  uint32_t f) {
    PackedToPlanar<kVyuy>(s, ss, d, w, h, f);
}
void yxyxtogray8_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PackedToGray<0>(s, ss, d, ds, w, h, f);
}
void xyxytogray8_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PackedToGray<1>(s, ss, d, ds, w, h, f);
}
void yxyxtoxyxy_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                  uint32_t f) {
    const bool flip = (f & kFlipVertical) != 0;
    for (int32_t row = 0; row < h; ++row) {
        const uint8_t* from = Row(s, ss, row, h, flip);
        uint8_t* to = d + static_cast<ptrdiff_t>(row) * ds;
        for (int32_t i = 0; i < w; ++i) {
            to[2 * i] = from[2 * i + 1];
            to[2 * i + 1] = from[2 * i];
        }
    }
}

void rgb32to32(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
               uint32_t f) {
    CopyRows(s, ss, d, ds, w * 4, h, f);
}
void rgb24to24(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
               uint32_t f) {
    CopyRows(s, ss, d, ds, w * 3, h, f);
}
void rgb16to16(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
               uint32_t f) {
    CopyRows(s, ss, d, ds, w * 2, h, f);
}
void rgb15to15(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
               uint32_t f) {
    CopyRows(s, ss, d, ds, w * 2, h, f);
}
void yuy2toyuy2(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                uint32_t f) {
    CopyRows(s, ss, d, ds, w * 2, h, f);
}
void yvyutoyvyu(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                uint32_t f) {
    CopyRows(s, ss, d, ds, w * 2, h, f);
}
void uyvytouyvy(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                uint32_t f) {
    CopyRows(s, ss, d, ds, w * 2, h, f);
}
void vyuytovyuy(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                uint32_t f) {
    CopyRows(s, ss, d, ds, w * 2, h, f);
}
void yv12togray8(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h, uint32_t f) {
    CopyRows(s->y, s->strideY, d, ds, w, h, f);
}
void yv12toyv12(const _IMAGE_PLANE* s, const _IMAGE_PLANE* d, int32_t w, int32_t h, uint32_t f) {
    CopyRows(s->y, s->strideY, d->y, d->strideY, w, h, f);
    CopyRows(s->u, s->strideU, d->u, d->strideU, w / 2, h / 2, f);
    CopyRows(s->v, s->strideV, d->v, d->strideV, w / 2, h / 2, f);
}

}  // namespace VoIP2
