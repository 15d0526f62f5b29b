#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "Library/LibVoIP2/PixelFormatRoutines.h"

namespace {

using namespace VoIP2;

// An I420 picture in three separate planes.
struct Planar {
    Planar(int w, int h)
        : width(w), height(h), y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size()) {}
    _IMAGE_PLANE Plane() { return {y.data(), width, u.data(), width / 2, v.data(), width / 2}; }
    int width, height;
    std::vector<uint8_t> y, u, v;
};

class PixelRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        InitRGB2RGB();
        InitYUV2YUV();
        InitRGB2YUV();
        InitYUV2RGB();
    }
};

// The arithmetic the tables stand for, written independently.
std::array<uint8_t, 3> ReferenceRgb(int y, int u, int v) {
    auto clamp = [](int x) { return uint8_t(x < 0 ? 0 : x >= 16320 ? 255 : x >> 6); };
    const int l = 74 * (y - 16);
    return {clamp(l + 102 * (v - 128)), clamp(l - 25 * (u - 128) - 52 * (v - 128)),
            clamp(l + 129 * (u - 128))};
}

TEST_F(PixelRoutines, PlanarToRgb32MatchesTheFormulaForAllSamples) {
    // 27 pixel pairs per row: a 16-pair and an 8-pair vector step and a scalar tail all run.
    constexpr int kW = 54, kPairs = kW / 2;
    for (int uBase : {0, kPairs * 13}) {
        Planar pic(kW, 256);
        for (int row = 0; row < 256; ++row) std::fill_n(&pic.y[row * kW], kW, uint8_t(row));
        std::vector<uint8_t> out(kW * 4 * 256);
        for (int v = 0; v < 256; v += (v == 255 ? 1 : 3)) {
            for (int i = 0; i < kPairs; ++i) {
                for (int j = 0; j < 128; ++j) {
                    pic.u[j * kPairs + i] = uint8_t((uBase + i * 13 + j) % 256);
                    pic.v[j * kPairs + i] = uint8_t(v);
                }
            }
            _IMAGE_PLANE plane = pic.Plane();
            yv12torgb32(&plane, out.data(), kW * 4, kW, 256, 0);
            for (int row = 0; row < 256; ++row) {
                for (int x = 0; x < kW; ++x) {
                    const int u = pic.u[(row / 2) * kPairs + x / 2];
                    const auto rgb = ReferenceRgb(row, u, v);
                    const uint8_t* p = &out[(row * kW + x) * 4];
                    ASSERT_EQ(p[0], rgb[2])
                        << "y " << row << " u " << u << " v " << v << " x " << x;
                    ASSERT_EQ(p[1], rgb[1])
                        << "y " << row << " u " << u << " v " << v << " x " << x;
                    ASSERT_EQ(p[2], rgb[0])
                        << "y " << row << " u " << u << " v " << v << " x " << x;
                    ASSERT_EQ(p[3], 255);
                }
            }
            if (v == 255) break;
        }
    }
}

// Every pixel its own luma, so the two pixels of a pair cannot trade places unseen; 70 pixels a
// row take two 32-pixel vector steps, then the narrower paths.
TEST_F(PixelRoutines, PlanarToRgb32KeepsEachPixelsOwnLuma) {
    constexpr int kW = 70, kH = 6;
    Planar pic(kW, kH);
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 24);
    };
    for (auto* plane : {&pic.y, &pic.u, &pic.v})
        for (auto& sample : *plane) sample = next();
    // The extremes of every channel's sum, the saturating corner of blue among them.
    for (int x = 0; x < 4; ++x) pic.y[x] = x % 2 ? 255 : 0;
    pic.u[0] = 255, pic.v[0] = 0, pic.u[1] = 0, pic.v[1] = 255;
    std::vector<uint8_t> out(kW * 4 * kH);
    _IMAGE_PLANE plane = pic.Plane();
    yv12torgb32(&plane, out.data(), kW * 4, kW, kH, 0);
    for (int row = 0; row < kH; ++row) {
        for (int x = 0; x < kW; ++x) {
            const int chroma = (row / 2) * (kW / 2) + x / 2;
            const auto rgb = ReferenceRgb(pic.y[row * kW + x], pic.u[chroma], pic.v[chroma]);
            const uint8_t* p = &out[(row * kW + x) * 4];
            ASSERT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}),
                      (std::array<uint8_t, 4>{rgb[2], rgb[1], rgb[0], 255}))
                << "row " << row << " x " << x;
        }
    }
}

TEST_F(PixelRoutines, YuvToRgbKnownValuesAndFourthByte) {
    struct Case {
        uint8_t y;
        uint8_t expected;
    };
    for (const Case c : {Case{16, 0}, Case{235, 253}, Case{255, 255}}) {
        Planar pic(2, 2);
        std::fill(pic.y.begin(), pic.y.end(), c.y);
        pic.u[0] = pic.v[0] = 128;
        std::vector<uint8_t> out(16, 7);
        _IMAGE_PLANE plane = pic.Plane();
        yv12torgb32(&plane, out.data(), 8, 2, 2, 0);
        EXPECT_EQ(out,
                  (std::vector<uint8_t>{c.expected, c.expected, c.expected, 255, c.expected,
                                        c.expected, c.expected, 255, c.expected, c.expected,
                                        c.expected, 255, c.expected, c.expected, c.expected, 255}));
        const uint8_t yuy2[4] = {c.y, 128, c.y, 128};
        std::vector<uint8_t> packed(8, 7);
        yuy2torgb32(yuy2, 4, packed.data(), 8, 2, 1, 0);
        EXPECT_EQ(packed, (std::vector<uint8_t>{c.expected, c.expected, c.expected, 0, c.expected,
                                                c.expected, c.expected, 0}));
    }
}

TEST_F(PixelRoutines, PlanarToRgbSkipsOddEdgesAndFlips) {
    Planar pic(3, 3);
    for (int i = 0; i < 9; ++i) pic.y[i] = uint8_t(16 + 20 * (i / 3));  // one grey per row
    std::fill(pic.u.begin(), pic.u.end(), 128);
    std::fill(pic.v.begin(), pic.v.end(), 128);
    _IMAGE_PLANE plane = pic.Plane();
    std::vector<uint8_t> out(3 * 3 * 4, 0xAB);
    yv12torgb32(&plane, out.data(), 12, 3, 3, 0);
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = &out[row * 12 + x * 4];
            const bool written = row < 2 && x < 2;
            EXPECT_EQ(p[3], written ? 255 : 0xAB) << row << "," << x;
        }
    }
    // Flipped: the first luma row lands in the destination's last row.
    Planar even(2, 4);
    for (int i = 0; i < 8; ++i) even.y[i] = uint8_t(16 + 20 * (i / 2));
    std::fill(even.u.begin(), even.u.end(), 128);
    std::fill(even.v.begin(), even.v.end(), 128);
    plane = even.Plane();
    std::vector<uint8_t> flipped(2 * 4 * 4);
    yv12torgb32(&plane, flipped.data(), 8, 2, 4, kFlipVertical);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(flipped[(3 - row) * 8], ReferenceRgb(16 + 20 * row, 128, 128)[2]);
    }
}

TEST_F(PixelRoutines, RgbToYuvOfPureRedAndByteOrders) {
    const uint8_t rgb32Red[4] = {0, 0, 255, 0};  // B, G, R, x
    const uint8_t bgr32Red[4] = {255, 0, 0, 0};  // R, G, B, x
    for (const uint8_t* red : {rgb32Red, bgr32Red}) {
        std::vector<uint8_t> src;
        for (int i = 0; i < 4; ++i) src.insert(src.end(), red, red + 4);
        Planar out(2, 2);
        _IMAGE_PLANE plane = out.Plane();
        (red == rgb32Red ? rgb32toyv12 : bgr32toyv12)(src.data(), 8, &plane, 2, 2, 0);
        EXPECT_EQ(out.y, (std::vector<uint8_t>{81, 81, 81, 81}));
        EXPECT_EQ(out.u[0], 90);
        EXPECT_EQ(out.v[0], 239);
    }
    std::vector<uint8_t> gray(2);
    const uint8_t pair[8] = {0, 0, 255, 0, 255, 255, 255, 0};  // red, white
    rgb32togray8(pair, 8, gray.data(), 2, 2, 1, 0);
    EXPECT_EQ(gray, (std::vector<uint8_t>{81, 235}));
    uint8_t yuy2[4] = {};
    rgb32toyuy2(pair, 8, yuy2, 4, 2, 1, 0);
    // U and V from the pair's sums with a shift of 9.
    EXPECT_EQ(yuy2[0], 81);
    EXPECT_EQ(yuy2[2], 235);
    EXPECT_EQ(yuy2[1], ((112 * 255 - 74 * 255 - 38 * 510) >> 9) + 128);
    EXPECT_EQ(yuy2[3], ((112 * 510 - 94 * 255 - 18 * 255) >> 9) + 128);
    // 5-6-5 and 5-5-5 widen by shifting: full red becomes 248.
    const uint8_t red565[2] = {0x00, 0xF8}, red555[2] = {0x00, 0x7C};
    uint8_t g565 = 0, g555 = 0;
    rgb16togray8(red565, 2, &g565, 1, 1, 1, 0);
    rgb15togray8(red555, 2, &g555, 1, 1, 1, 0);
    EXPECT_EQ(g565, ((66 * 248) >> 8) + 16);
    EXPECT_EQ(g555, g565);
}

TEST_F(PixelRoutines, PackedLayoutsRoundTripThroughPlanar) {
    struct Case {
        const char* name;
        PlanarToPackedRoutine to;
        PackedToPlanarRoutine back;
        PackedToPackedRoutine gray;
        int y0, u, y1, v;  // byte positions in a pair
    };
    const Case cases[] = {
        {"yuy2", yv12toyuy2, yuy2toyv12, yuy2togray8, 0, 1, 2, 3},
        {"yvyu", yv12toyvyu, yvyutoyv12, yvyutogray8, 0, 3, 2, 1},
        {"uyvy", yv12touyvy, uyvytoyv12, uyvytogray8, 1, 0, 3, 2},
        {"vyuy", yv12tovyuy, vyuytoyv12, vyuytogray8, 1, 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Planar pic(4, 2);
        for (int i = 0; i < 8; ++i) pic.y[i] = uint8_t(100 + i);
        pic.u = {10, 11};
        pic.v = {20, 21};
        _IMAGE_PLANE plane = pic.Plane();
        std::vector<uint8_t> packed(16);
        c.to(&plane, packed.data(), 8, 4, 2, 0);
        EXPECT_EQ(packed[c.y0], 100);
        EXPECT_EQ(packed[c.y1], 101);
        EXPECT_EQ(packed[c.u], 10);
        EXPECT_EQ(packed[c.v], 20);
        EXPECT_EQ(packed[8 + c.u], 10);  // both rows share chroma row 0
        Planar back(4, 2);
        _IMAGE_PLANE backPlane = back.Plane();
        c.back(packed.data(), 8, &backPlane, 4, 2, 0);
        EXPECT_EQ(back.y, pic.y);
        EXPECT_EQ(back.u, pic.u);
        EXPECT_EQ(back.v, pic.v);
        std::vector<uint8_t> gray(8);
        c.gray(packed.data(), 8, gray.data(), 4, 4, 2, 0);
        EXPECT_EQ(gray, pic.y);
    }
    // Chroma of two rows is averaged with rounding up.
    const uint8_t rows[8] = {50, 10, 50, 20, 50, 21, 50, 30};
    Planar out(2, 2);
    _IMAGE_PLANE plane = out.Plane();
    yuy2toyv12(rows, 4, &plane, 2, 2, 0);
    EXPECT_EQ(out.u[0], 16);
    EXPECT_EQ(out.v[0], 25);
    uint8_t swapped[4] = {};
    yxyxtoxyxy(rows, 4, swapped, 4, 2, 1, 0);
    EXPECT_EQ(std::vector<uint8_t>(swapped, swapped + 4), (std::vector<uint8_t>{10, 50, 20, 50}));
}

TEST_F(PixelRoutines, LineCopyWithAndWithoutFlip) {
    const uint8_t src[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint8_t dst[9] = {};
    memlinecpy_accel(dst, src, 3, 3, 3, 3, false);
    EXPECT_EQ(std::memcmp(dst, src, 9), 0);
    uint8_t flipped[6] = {};
    memlinecpy_accel(flipped, src, 3, 3, 2, 2, true);  // 2 rows of 2 bytes, stride 3
    EXPECT_EQ(std::vector<uint8_t>(flipped, flipped + 6), (std::vector<uint8_t>{4, 5, 0, 1, 2, 0}));
    uint8_t wide[8] = {};
    rgb16to16(src, 3, wide, 4, 1, 2, 0);  // strides differ: row by row
    EXPECT_EQ(std::vector<uint8_t>(wide, wide + 8), (std::vector<uint8_t>{1, 2, 0, 0, 4, 5, 0, 0}));
}

}  // namespace
