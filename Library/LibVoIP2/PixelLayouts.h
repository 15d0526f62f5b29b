// Shared pieces of the pixel-format routines: row addressing with the flip, the RGB pixel
// readers and writers, the packed 4:2:2 byte orders and the YUV-to-RGB arithmetic. Internal to
// the routine files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace VoIP2::pixel {

// Row `row` of a picture of `height` rows, counted from the bottom when flipped.
template <class Byte>
inline Byte* Row(Byte* base, int32_t stride, int32_t row, int32_t height, bool flip) {
    const int32_t index = flip ? height - 1 - row : row;
    return base + static_cast<ptrdiff_t>(index) * stride;
}

struct Rgb {
    int r, g, b;
};

// RGB readers: widen to 8 bits per component, low bits zero.
struct ReadRgb32 {
    static constexpr int kBytes = 4;
    static Rgb Get(const uint8_t* p) { return {p[2], p[1], p[0]}; }
};
struct ReadBgr32 {
    static constexpr int kBytes = 4;
    static Rgb Get(const uint8_t* p) { return {p[0], p[1], p[2]}; }
};
struct ReadRgb24 {
    static constexpr int kBytes = 3;
    static Rgb Get(const uint8_t* p) { return {p[2], p[1], p[0]}; }
};
struct ReadRgb16 {
    static constexpr int kBytes = 2;
    static Rgb Get(const uint8_t* p) {
        const int v = p[0] | p[1] << 8;
        return {(v >> 11 & 31) << 3, (v >> 5 & 63) << 2, (v & 31) << 3};
    }
};
struct ReadRgb15 {
    static constexpr int kBytes = 2;
    static Rgb Get(const uint8_t* p) {
        const int v = p[0] | p[1] << 8;
        return {(v >> 10 & 31) << 3, (v >> 5 & 31) << 3, (v & 31) << 3};
    }
};

// RGB writers of 8-bit components; the 32-bit writers take their fourth byte.
template <uint8_t kFourth>
struct WriteRgb32 {
    static constexpr int kBytes = 4;
    static void Put(uint8_t* p, int r, int g, int b) {
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        p[3] = kFourth;
    }
};
struct WriteRgb24 {
    static constexpr int kBytes = 3;
    static void Put(uint8_t* p, int r, int g, int b) {
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
    }
};
struct WriteRgb16 {
    static constexpr int kBytes = 2;
    static void Put(uint8_t* p, int r, int g, int b) {
        const int v = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
};
struct WriteRgb15 {
    static constexpr int kBytes = 2;
    static void Put(uint8_t* p, int r, int g, int b) {
        const int v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
};

// Byte positions of Y0, U, Y1, V inside one 4-byte pixel pair.
struct Packed422 {
    int y0, u, y1, v;
};
constexpr Packed422 kYuy2{0, 1, 2, 3};
constexpr Packed422 kYvyu{0, 3, 2, 1};
constexpr Packed422 kUyvy{1, 0, 3, 2};
constexpr Packed422 kVyuy{1, 2, 3, 0};

// YUV-to-RGB lookup tables (6 fraction bits), filled by InitYUV2RGB.
struct YuvTables {
    int32_t luma[256];
    int32_t blueU[256];
    int32_t greenU[256];
    int32_t greenV[256];
    int32_t redV[256];
};
extern YuvTables g_yuvTables;

inline int Clamp6(int32_t x) { return x < 0 ? 0 : x >= 16320 ? 255 : x >> 6; }

// One pixel from its luma and shared chroma.
template <class Writer>
inline void PutYuv(uint8_t* p, int y, int u, int v) {
    const YuvTables& t = g_yuvTables;
    const int32_t l = t.luma[y];
    Writer::Put(p, Clamp6(l + t.redV[v]), Clamp6(l - t.greenU[u] - t.greenV[v]),
                Clamp6(l + t.blueU[u]));
}

// Luma and chroma from RGB with the fixed integer coefficients.
inline int LumaOf(const Rgb& c) { return ((66 * c.r + 129 * c.g + 25 * c.b) >> 8) + 16; }
inline int ChromaU(int sumR, int sumG, int sumB, int shift) {
    return ((112 * sumB - 74 * sumG - 38 * sumR) >> shift) + 128;
}
inline int ChromaV(int sumR, int sumG, int sumB, int shift) {
    return ((112 * sumR - 94 * sumG - 18 * sumB) >> shift) + 128;
}

}  // namespace VoIP2::pixel
