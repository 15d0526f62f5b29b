// RGB to YUV and grey with fixed integer coefficients: planar 4:2:0 from 2 x 2 blocks, packed
// 4:2:2 from pixel pairs, grey from every pixel. The RGB source is the side read bottom-up.
#include <mutex>

#include "Library/LibVoIP2/PixelFormatRoutines.h"
#include "Library/LibVoIP2/PixelLayouts.h"

namespace VoIP2 {

using namespace pixel;

PackedToPlanarRoutine rgb32toyv12, rgb24toyv12, rgb16toyv12, rgb15toyv12, bgr32toyv12;
PackedToPackedRoutine rgb32togray8, rgb24togray8, rgb16togray8, rgb15togray8;
PackedToPackedRoutine rgb32toyuy2, rgb24toyuy2, rgb32touyvy, rgb24touyvy;

void InitRGB2YUV() {
    static std::once_flag done;
    std::call_once(done, [] {
        rgb32toyv12 = rgb32toyv12_c;
        rgb24toyv12 = rgb24toyv12_c;
        rgb16toyv12 = rgb16toyv12_c;
        rgb15toyv12 = rgb15toyv12_c;
        rgb32togray8 = rgb32togray8_c;
        rgb24togray8 = rgb24togray8_c;
        rgb16togray8 = rgb16togray8_c;
        rgb15togray8 = rgb15togray8_c;
        rgb32toyuy2 = rgb32toyuy2_c;
        rgb24toyuy2 = rgb24toyuy2_c;
        rgb32touyvy = rgb32touyvy_c;
        rgb24touyvy = rgb24touyvy_c;
        bgr32toyv12 = bgr32toyv12_c;
    });
}

namespace {

template <class Reader>
void RgbToPlanar(const uint8_t* src, int32_t srcStride, const _IMAGE_PLANE* dst, int32_t width,
                 int32_t height, uint32_t flags) {
    if (height < 2) return;
    constexpr int kB = Reader::kBytes;
    const bool flip = (flags & kFlipVertical) != 0;
    for (int32_t j = 0; j < height / 2; ++j) {
        const uint8_t* s0 = Row(src, srcStride, 2 * j, height, flip);
        const uint8_t* s1 = Row(src, srcStride, 2 * j + 1, height, flip);
        uint8_t* y0 = dst->y + static_cast<ptrdiff_t>(2 * j) * dst->strideY;
        uint8_t* y1 = y0 + dst->strideY;
        uint8_t* u = dst->u + static_cast<ptrdiff_t>(j) * dst->strideU;
        uint8_t* v = dst->v + static_cast<ptrdiff_t>(j) * dst->strideV;
        for (int32_t i = 0; i < width / 2; ++i) {
            const Rgb block[4] = {Reader::Get(s0 + 2 * i * kB), Reader::Get(s0 + (2 * i + 1) * kB),
                                  Reader::Get(s1 + 2 * i * kB), Reader::Get(s1 + (2 * i + 1) * kB)};
            y0[2 * i] = static_cast<uint8_t>(LumaOf(block[0]));
            y0[2 * i + 1] = static_cast<uint8_t>(LumaOf(block[1]));
            y1[2 * i] = static_cast<uint8_t>(LumaOf(block[2]));
            y1[2 * i + 1] = static_cast<uint8_t>(LumaOf(block[3]));
            int r = 0, g = 0, b = 0;
            for (const Rgb& c : block) {
                r += c.r;
                g += c.g;
                b += c.b;
            }
            u[i] = static_cast<uint8_t>(ChromaU(r, g, b, 10));
            v[i] = static_cast<uint8_t>(ChromaV(r, g, b, 10));
        }
    }
}

template <class Reader>
void RgbToGray(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
               int32_t width, int32_t height, uint32_t flags) {
    const bool flip = (flags & kFlipVertical) != 0;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = Row(src, srcStride, row, height, flip);
        uint8_t* d = dst + static_cast<ptrdiff_t>(row) * dstStride;
        for (int32_t i = 0; i < width; ++i) {
            d[i] = static_cast<uint8_t>(LumaOf(Reader::Get(s + i * Reader::kBytes)));
        }
    }
}

template <class Reader, Packed422 kLayout>
void RgbToPacked(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
                 int32_t width, int32_t height, uint32_t flags) {
    constexpr int kB = Reader::kBytes;
    const bool flip = (flags & kFlipVertical) != 0;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = Row(src, srcStride, row, height, flip);
        uint8_t* d = dst + static_cast<ptrdiff_t>(row) * dstStride;
        for (int32_t i = 0; i < width / 2; ++i) {
            const Rgb a = Reader::Get(s + 2 * i * kB);
            const Rgb b = Reader::Get(s + (2 * i + 1) * kB);
            uint8_t* p = d + 4 * i;
            p[kLayout.y0] = static_cast<uint8_t>(LumaOf(a));
            p[kLayout.y1] = static_cast<uint8_t>(LumaOf(b));
            p[kLayout.u] = static_cast<uint8_t>(ChromaU(a.r + b.r, a.g + b.g, a.b + b.b, 9));
            p[kLayout.v] = static_cast<uint8_t>(ChromaV(a.r + b.r, a.g + b.g, a.b + b.b, 9));
        }
    }
}

}  // namespace

void rgb32toyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPlanar<ReadRgb32>(s, ss, d, w, h, f);
}
void bgr32toyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPlanar<ReadBgr32>(s, ss, d, w, h, f);
}
void rgb24toyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPlanar<ReadRgb24>(s, ss, d, w, h, f);
}
void rgb16toyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPlanar<ReadRgb16>(s, ss, d, w, h, f);
}
void rgb15toyv12_c(const uint8_t* s, int32_t ss, const _IMAGE_PLANE* d, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPlanar<ReadRgb15>(s, ss, d, w, h, f);
}
void rgb32togray8_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                    uint32_t f) {
    RgbToGray<ReadRgb32>(s, ss, d, ds, w, h, f);
}
void rgb24togray8_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                    uint32_t f) {
    RgbToGray<ReadRgb24>(s, ss, d, ds, w, h, f);
}
void rgb16togray8_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                    uint32_t f) {
    RgbToGray<ReadRgb16>(s, ss, d, ds, w, h, f);
}
void rgb15togray8_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                    uint32_t f) {
    RgbToGray<ReadRgb15>(s, ss, d, ds, w, h, f);
}
void rgb32toyuy2_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPacked<ReadRgb32, kYuy2>(s, ss, d, ds, w, h, f);
}
void rgb24toyuy2_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPacked<ReadRgb24, kYuy2>(s, ss, d, ds, w, h, f);
}
void rgb32touyvy_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPacked<ReadRgb32, kUyvy>(s, ss, d, ds, w, h, f);
}
void rgb24touyvy_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    RgbToPacked<ReadRgb24, kUyvy>(s, ss, d, ds, w, h, f);
}

}  // namespace VoIP2
