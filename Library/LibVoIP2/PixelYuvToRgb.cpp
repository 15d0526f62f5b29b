// YUV to RGB: the lookup tables, the planar 4:2:0 and packed 4:2:2 readers, and vector paths
// for planar to rgb32, the screen renderer's per-picture conversion. The vector paths compute
// the same sums as the tables in 16-bit lanes, so their output is identical.
#include <mutex>
#include <type_traits>

#include "Library/LibVoIP2/PixelFormatRoutines.h"
#include "Library/LibVoIP2/PixelLayouts.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define VOIP2_HAVE_AVX2_PATH 1
#endif

namespace VoIP2 {

using namespace pixel;

YuvTables pixel::g_yuvTables;

PlanarToPackedRoutine yv12torgb32, yv12torgb24, yv12torgb16, yv12torgb15;
PackedToPackedRoutine yuy2torgb32, yuy2torgb24, uyvytorgb32, uyvytorgb24;

void InitYUV2RGB() {
    static std::once_flag done;
    std::call_once(done, [] {
        for (int i = 0; i < 256; ++i) {
            g_yuvTables.luma[i] = 74 * (i - 16);
            g_yuvTables.blueU[i] = 129 * (i - 128);
            g_yuvTables.greenU[i] = 25 * (i - 128);
            g_yuvTables.greenV[i] = 52 * (i - 128);
            g_yuvTables.redV[i] = 102 * (i - 128);
        }
        yv12torgb32 = yv12torgb32_c;
        yv12torgb24 = yv12torgb24_c;
        yv12torgb16 = yv12torgb16_c;
        yv12torgb15 = yv12torgb15_c;
        yuy2torgb32 = yuy2torgb32_c;
        yuy2torgb24 = yuy2torgb24_c;
        uyvytorgb32 = uyvytorgb32_c;
        uyvytorgb24 = uyvytorgb24_c;
    });
}

namespace {

// Pixel pairs [firstPair, pairs) of one 2 x 2 block row.
template <class Writer>
void BlockRowTail(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                  uint8_t* d0, uint8_t* d1, int32_t firstPair, int32_t pairs) {
    constexpr int kB = Writer::kBytes;
    for (int32_t i = firstPair; i < pairs; ++i) {
        const int cu = u[i], cv = v[i];
        PutYuv<Writer>(d0 + 2 * i * kB, y0[2 * i], cu, cv);
        PutYuv<Writer>(d0 + (2 * i + 1) * kB, y0[2 * i + 1], cu, cv);
        PutYuv<Writer>(d1 + 2 * i * kB, y1[2 * i], cu, cv);
        PutYuv<Writer>(d1 + (2 * i + 1) * kB, y1[2 * i + 1], cu, cv);
    }
}

#ifdef __SSE2__
// 16 pixels of one luma row: channel = sat(74 Y + chroma term - offset) >> 6, clamped to 255.
inline void Rgb32Of16(const uint8_t* y, __m128i cb[2], __m128i cg[2], __m128i cr[2], uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    __m128i b[2], g[2], r[2];
    for (int half = 0; half < 2; ++half) {
        const __m128i y16 =
            half == 0 ? _mm_unpacklo_epi8(luma, zero) : _mm_unpackhi_epi8(luma, zero);
        const __m128i l = _mm_mullo_epi16(y16, _mm_set1_epi16(74));
        b[half] =
            _mm_srli_epi16(_mm_subs_epu16(_mm_add_epi16(l, cb[half]), _mm_set1_epi16(17696)), 6);
        g[half] =
            _mm_srli_epi16(_mm_subs_epu16(_mm_add_epi16(l, cg[half]), _mm_set1_epi16(10963)), 6);
        r[half] =
            _mm_srli_epi16(_mm_subs_epu16(_mm_add_epi16(l, cr[half]), _mm_set1_epi16(14240)), 6);
    }
    const __m128i bb = _mm_packus_epi16(b[0], b[1]);
    const __m128i gg = _mm_packus_epi16(g[0], g[1]);
    const __m128i rr = _mm_packus_epi16(r[0], r[1]);
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i bgLo = _mm_unpacklo_epi8(bb, gg), bgHi = _mm_unpackhi_epi8(bb, gg);
    const __m128i raLo = _mm_unpacklo_epi8(rr, ff), raHi = _mm_unpackhi_epi8(rr, ff);
    __m128i* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(bgLo, raLo));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
}

// Chroma terms of 8 U and V samples, each repeated for its two pixels.
inline void ChromaTerms(const uint8_t* u, const uint8_t* v, __m128i cb[2], __m128i cg[2],
                        __m128i cr[2]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i u16 =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u)), zero);
    const __m128i v16 =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)), zero);
    // 74 Y + term is the channel's sum plus its offset, never negative, below 65536.
    const __m128i tb = _mm_mullo_epi16(u16, _mm_set1_epi16(129));
    const __m128i tg = _mm_sub_epi16(
        _mm_sub_epi16(_mm_set1_epi16(19635), _mm_mullo_epi16(u16, _mm_set1_epi16(25))),
        _mm_mullo_epi16(v16, _mm_set1_epi16(52)));
    const __m128i tr = _mm_mullo_epi16(v16, _mm_set1_epi16(102));
    cb[0] = _mm_unpacklo_epi16(tb, tb);
    cb[1] = _mm_unpackhi_epi16(tb, tb);
    cg[0] = _mm_unpacklo_epi16(tg, tg);
    cg[1] = _mm_unpackhi_epi16(tg, tg);
    cr[0] = _mm_unpacklo_epi16(tr, tr);
    cr[1] = _mm_unpackhi_epi16(tr, tr);
}
#endif

#ifdef VOIP2_HAVE_AVX2_PATH
// The same sums on 32 pixels a row, for processors with 256-bit integer vectors, in fewer
// steps: the two pixels of a pair share their chroma, so luma is weighed as even and odd
// pixels apart (one multiply-add each, no widening) and meets the chroma terms as they stand;
// with the offsets inside the chroma terms every sum fits 16 signed bits, except blue's top,
// which saturates where the channel clamps to 255 anyway, so an arithmetic shift and the
// final pack do both clamps.
__attribute__((target("avx2"))) int32_t Rgb32RowAvx2(const uint8_t* y, const uint8_t* u,
                                                     const uint8_t* v, uint8_t* d, int32_t pairs) {
    // In-lane unpacks leave pixel quads 0, 2, 4, 6 in the low lane and 1, 3, 5, 7 in the high
    // one; taking the inputs in that order makes the four stores come out in memory order.
    const __m256i quads = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i evenWeight = _mm256_set1_epi16(74);  // bytes 74, 0
    const __m256i oddWeight = _mm256_set1_epi16(74 << 8);
    // Red's even and odd pixels (eight of each a lane) back into pixel order.
    const __m256i interleave =
        _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3,
                         11, 4, 12, 5, 13, 6, 14, 7, 15);
    const __m256i ff = _mm256_set1_epi8(static_cast<char>(0xFF));
    int32_t done = 0;
    for (; done + 16 <= pairs; done += 16) {
        const __m256i u16 = _mm256_permutevar8x32_epi32(
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + done))),
            quads);
        const __m256i v16 = _mm256_permutevar8x32_epi32(
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + done))),
            quads);
        // 74 (Y - 16) + term = 74 Y + term with its offset; 129 U wraps, the result does not.
        const __m256i tb = _mm256_sub_epi16(_mm256_mullo_epi16(u16, _mm256_set1_epi16(129)),
                                            _mm256_set1_epi16(17696));
        const __m256i tg =
            _mm256_sub_epi16(_mm256_sub_epi16(_mm256_set1_epi16(8672),
                                              _mm256_mullo_epi16(u16, _mm256_set1_epi16(25))),
                             _mm256_mullo_epi16(v16, _mm256_set1_epi16(52)));
        const __m256i tr = _mm256_sub_epi16(_mm256_mullo_epi16(v16, _mm256_set1_epi16(102)),
                                            _mm256_set1_epi16(14240));
        __m256i* out = reinterpret_cast<__m256i*>(d + 8 * done);
        const __m256i luma = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + 2 * done)), quads);
        const __m256i le = _mm256_maddubs_epi16(luma, evenWeight);
        const __m256i lo = _mm256_maddubs_epi16(luma, oddWeight);
        const __m256i be = _mm256_srai_epi16(_mm256_adds_epi16(le, tb), 6);
        const __m256i bo = _mm256_srai_epi16(_mm256_adds_epi16(lo, tb), 6);
        const __m256i ge = _mm256_srai_epi16(_mm256_adds_epi16(le, tg), 6);
        const __m256i go = _mm256_srai_epi16(_mm256_adds_epi16(lo, tg), 6);
        const __m256i re = _mm256_srai_epi16(_mm256_adds_epi16(le, tr), 6);
        const __m256i ro = _mm256_srai_epi16(_mm256_adds_epi16(lo, tr), 6);
        const __m256i bgEven = _mm256_packus_epi16(be, ge);  // B evens | G evens
        const __m256i bgOdd = _mm256_packus_epi16(bo, go);
        const __m256i b = _mm256_unpacklo_epi8(bgEven, bgOdd);
        const __m256i g = _mm256_unpackhi_epi8(bgEven, bgOdd);
        const __m256i r = _mm256_shuffle_epi8(_mm256_packus_epi16(re, ro), interleave);
        const __m256i bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g);
        const __m256i raLo = _mm256_unpacklo_epi8(r, ff), raHi = _mm256_unpackhi_epi8(r, ff);
        _mm256_storeu_si256(out + 0, _mm256_unpacklo_epi16(bgLo, raLo));
        _mm256_storeu_si256(out + 1, _mm256_unpackhi_epi16(bgLo, raLo));
        _mm256_storeu_si256(out + 2, _mm256_unpacklo_epi16(bgHi, raHi));
        _mm256_storeu_si256(out + 3, _mm256_unpackhi_epi16(bgHi, raHi));
    }
    return done;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

template <class Writer>
void PlanarToRgb(const _IMAGE_PLANE* src, uint8_t* dst, int32_t dstStride, int32_t width,
                 int32_t height, uint32_t flags) {
    if (height < 2 || width < 2) return;
    const bool flip = (flags & kFlipVertical) != 0;
    const int32_t pairs = width / 2;
    for (int32_t j = 0; j < height / 2; ++j) {
        const uint8_t* y0 = src->y + static_cast<ptrdiff_t>(2 * j) * src->strideY;
        const uint8_t* y1 = y0 + src->strideY;
        const uint8_t* u = src->u + static_cast<ptrdiff_t>(j) * src->strideU;
        const uint8_t* v = src->v + static_cast<ptrdiff_t>(j) * src->strideV;
        uint8_t* d0 = Row(dst, dstStride, 2 * j, height, flip);
        uint8_t* d1 = Row(dst, dstStride, 2 * j + 1, height, flip);
        int32_t done = 0;
#ifdef __SSE2__
        if constexpr (std::is_same_v<Writer, WriteRgb32<255>>) {
#ifdef VOIP2_HAVE_AVX2_PATH
            // One row after the other, not both side by side: one output stream instead of two
            // interleaved kept a 1920 x 1080 picture's time steady when other processes share
            // the memory (the chroma terms, recomputed for the second row, cost less).
            if (HasAvx2()) {
                Rgb32RowAvx2(y0, u, v, d0, pairs);
                done = Rgb32RowAvx2(y1, u, v, d1, pairs);
            }
#endif
            for (; done + 8 <= pairs; done += 8) {
                __m128i cb[2], cg[2], cr[2];
                ChromaTerms(u + done, v + done, cb, cg, cr);
                Rgb32Of16(y0 + 2 * done, cb, cg, cr, d0 + 8 * done);
                Rgb32Of16(y1 + 2 * done, cb, cg, cr, d1 + 8 * done);
            }
        }
#endif
        BlockRowTail<Writer>(y0, y1, u, v, d0, d1, done, pairs);
    }
}

template <class Writer, Packed422 kLayout>
void PackedToRgb(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride,
                 int32_t width, int32_t height, uint32_t flags) {
    constexpr int kB = Writer::kBytes;
    const bool flip = (flags & kFlipVertical) != 0;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = src + static_cast<ptrdiff_t>(row) * srcStride;
        uint8_t* d = Row(dst, dstStride, row, height, flip);
        for (int32_t i = 0; i < width / 2; ++i) {
            const uint8_t* p = s + 4 * i;
            PutYuv<Writer>(d + 2 * i * kB, p[kLayout.y0], p[kLayout.u], p[kLayout.v]);
            PutYuv<Writer>(d + (2 * i + 1) * kB, p[kLayout.y1], p[kLayout.u], p[kLayout.v]);
        }
    }
}

}  // namespace

void yv12torgb32_c(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PlanarToRgb<WriteRgb32<255>>(s, d, ds, w, h, f);
}
void yv12torgb24_c(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PlanarToRgb<WriteRgb24>(s, d, ds, w, h, f);
}
void yv12torgb16_c(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PlanarToRgb<WriteRgb16>(s, d, ds, w, h, f);
}
void yv12torgb15_c(const _IMAGE_PLANE* s, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PlanarToRgb<WriteRgb15>(s, d, ds, w, h, f);
}
void yuy2torgb32_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PackedToRgb<WriteRgb32<0>, kYuy2>(s, ss, d, ds, w, h, f);
}
void yuy2torgb24_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PackedToRgb<WriteRgb24, kYuy2>(s, ss, d, ds, w, h, f);
}
void uyvytorgb32_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PackedToRgb<WriteRgb32<0>, kUyvy>(s, ss, d, ds, w, h, f);
}
void uyvytorgb24_c(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int32_t w, int32_t h,
                   uint32_t f) {
    PackedToRgb<WriteRgb24, kUyvy>(s, ss, d, ds, w, h, f);
}

}  // namespace VoIP2
