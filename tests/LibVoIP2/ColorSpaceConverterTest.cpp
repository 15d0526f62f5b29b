#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Library/LibVoIP2/ColorSpace.h"
#include "Library/LibVoIP2/ColorSpaceConverter.h"

namespace {

using namespace VoIP2;
using namespace VoIP2::fourcc;

TEST(ColorSpaceSizes, StridesAndPictureSizes) {
    struct Case {
        uint32_t code;
        int32_t width, stride;
    };
    for (const Case c : {Case{kRG24, 5, 16}, Case{kI420, 6, 8}, Case{kRG32, 3, 12},
                         Case{kBG32, 8, 0}, Case{kI420, 5, 0}, Case{kYUY2, 3, 8}, Case{kGRAY, 1, 4},
                         Case{kRG32, 0, 0}, Case{kRG32, kMaxPictureDimension + 1, 0}}) {
        EXPECT_EQ(ColorSpaceGetMinStride(c.code, c.width), c.stride) << c.width;
    }
    EXPECT_EQ(ColorSpaceGetBitmapSizeByDim(kI420, 6, 4), 48);
    EXPECT_EQ(ColorSpaceGetBitmapSizeByDim(kRG32, 3, 2), 24);
    EXPECT_EQ(ColorSpaceGetBitmapSizeByStride(kI420, 8, 3), 0);  // odd height
    EXPECT_EQ(ColorSpaceGetBitmapSizeByStride(kRG32, -4, 3), 0);
    EXPECT_EQ(ColorSpaceGetBitmapSizeByDim(kRG32, kMaxPictureDimension, kMaxPictureDimension),
              kMaxPictureDimension * 4 * kMaxPictureDimension);
}

TEST(ColorSpaceConverter, SupportedListsAndSelection) {
    int32_t count = 0;
    const uint32_t* codes = nullptr;
    const CColorSpaceConverter::ConvertRoutine* wrappers = nullptr;
    ASSERT_EQ(CColorSpaceConverter::GetSupportedConvertionsEx(kI420, &count, &codes, &wrappers), 1);
    EXPECT_EQ(count, 13);
    const uint32_t* i420Codes = codes;
    ASSERT_EQ(CColorSpaceConverter::GetSupportedConvertionsEx(kIYUV, &count, &codes, &wrappers), 1);
    EXPECT_EQ(count, 13);
    EXPECT_EQ(codes, i420Codes);
    EXPECT_EQ(codes[8], kRG32);
    struct Listed {
        uint32_t code;
        int32_t count;
    };
    for (const Listed l :
         {Listed{kYV12, 13}, Listed{kBG32, 3}, Listed{kRG32, 11}, Listed{kARGB, 1},
          Listed{kRG24, 11}, Listed{kRG16, 8}, Listed{kRG15, 8}, Listed{kYUY2, 9}, Listed{kYUYV, 9},
          Listed{kYVYU, 5}, Listed{kUYVY, 9}, Listed{kVYUY, 5}}) {
        EXPECT_EQ(CColorSpaceConverter::GetSupportedConvertionsEx(l.code, &count, &codes, nullptr),
                  1);
        EXPECT_EQ(count, l.count);
    }
    EXPECT_EQ(CColorSpaceConverter::GetSupportedConvertionsEx(MakeFourCC("H264"), &count, &codes,
                                                              &wrappers),
              0);

    CColorSpaceConverter converter;
    EXPECT_EQ(converter.SourceCode(), kUnknown);
    EXPECT_EQ(converter.SetConvertion(kI420, kRG32), 1);
    EXPECT_EQ(converter.SetConvertion(kI420, kARGB), 0);  // not in I420's list
    EXPECT_EQ(converter.SetConvertion(kRG32, kRG24), 0);  // depth change: refused
    EXPECT_EQ(converter.SetConvertion(MakeFourCC("XXXX"), kRG32), 0);
    EXPECT_EQ(converter.SourceCode(), kI420);
    EXPECT_EQ(converter.DestinationCode(), kRG32);
}

// An I420 picture whose rows are distinguishable greys.
std::vector<uint8_t> GreyRowsI420(int w, int h) {
    std::vector<uint8_t> pic(size_t(ColorSpaceGetBitmapSizeByDim(kI420, w, h)), 128);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) pic[row * w + x] = uint8_t(16 + 30 * row);
    }
    return pic;
}

TEST(ColorSpaceConverter, OrientationFlagsDecideTheFlip) {
    const std::vector<uint8_t> src = GreyRowsI420(2, 4);
    CColorSpaceConverter converter;
    ASSERT_EQ(converter.SetConvertion(kI420, kRG32), 1);
    struct Case {
        uint32_t flags;
        bool flipped;
    };
    for (const Case c : {Case{0, false}, Case{kSourceBottomUp | kDestinationBottomUp, false},
                         Case{kSourceBottomUp, true}, Case{kDestinationBottomUp, true}}) {
        std::vector<uint8_t> out(2 * 4 * 4);
        ASSERT_EQ(
            converter.Convert(src.data(), 2, 2, 4, 0, 0, out.data(), 8, 2, 4, 0, 0, 2, 4, c.flags),
            1);
        const int firstRowGrey = out[0];
        EXPECT_EQ(firstRowGrey < out[3 * 8], !c.flipped) << c.flags;
    }
}

TEST(ColorSpaceConverter, RectangleLandsAtItsOffsetAndNowhereElse) {
    CColorSpaceConverter converter;
    ASSERT_EQ(converter.SetConvertion(kRG32, kRG32), 1);
    std::vector<uint8_t> src(4 * 4 * 4);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i);
    std::vector<uint8_t> dst(6 * 5 * 4, 0xEE);
    // 2 x 2 rectangle from (1, 2) of the source to (3, 1) of the destination.
    ASSERT_EQ(converter.Convert(src.data(), 16, 4, 4, 1, 2, dst.data(), 24, 6, 5, 3, 1, 2, 2, 0),
              1);
    for (int row = 0; row < 5; ++row) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = row >= 1 && row < 3 && x >= 3 && x < 5;
            const uint8_t expected = inside ? src[(row - 1 + 2) * 16 + (x - 3 + 1) * 4] : 0xEE;
            EXPECT_EQ(dst[row * 24 + x * 4], expected) << row << "," << x;
        }
    }
}

TEST(ColorSpaceConverter, RefusesRectanglesOutsideEitherPicture) {
    CColorSpaceConverter converter;
    std::vector<uint8_t> src = GreyRowsI420(4, 4);
    std::vector<uint8_t> dst(4 * 4 * 4, 0xEE);
    EXPECT_EQ(converter.Convert(src.data(), 4, 4, 4, 0, 0, dst.data(), 16, 4, 4, 0, 0, 4, 4, 0),
              0);  // nothing selected yet
    ASSERT_EQ(converter.SetConvertion(kI420, kRG32), 1);
    struct Case {
        const char* name;
        int32_t srcStride, srcW, srcH, srcX, dstStride, dstW, dstH, dstY, cx, cy;
    };
    const Case cases[] = {
        {"wider than source", 4, 4, 4, 0, 16, 4, 4, 0, 5, 4},
        {"off the source", 4, 4, 4, 2, 16, 4, 4, 0, 4, 4},
        {"below destination", 4, 4, 4, 0, 16, 4, 4, 1, 4, 4},
        {"destination stride short", 4, 4, 4, 0, 12, 4, 4, 0, 4, 4},
        {"odd planar height", 4, 4, 3, 0, 16, 4, 4, 0, 2, 2},
        {"negative size", 4, 4, 4, 0, 16, 4, 4, 0, -2, 4},
        {"negative stride", -4, 4, 4, 0, 16, 4, 4, 0, 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(converter.Convert(src.data(), c.srcStride, c.srcW, c.srcH, c.srcX, 0, dst.data(),
                                    c.dstStride, c.dstW, c.dstH, 0, c.dstY, c.cx, c.cy, 0),
                  0)
            << c.name;
    }
    EXPECT_EQ(dst, std::vector<uint8_t>(dst.size(), 0xEE));
}

// RG32 -> planar -> RG32 keeps a smooth picture within rounding, and the two planar orders
// exchange their chroma planes; a misplaced plane shows as a large error.
TEST(ColorSpaceConverter, PlanarRoundTripsKeepThePicture) {
    const int w = 16, h = 8;
    std::vector<uint8_t> rgb(w * h * 4);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(row * w + x) * 4];
            p[0] = uint8_t(60 + 8 * x);     // blue
            p[1] = uint8_t(80 + 10 * row);  // green
            p[2] = uint8_t(200 - 6 * x);    // red
            p[3] = 255;
        }
    }
    for (uint32_t middle : {kI420, kYV12, kIYUV}) {
        CColorSpaceConverter toPlanar, swap, back;
        const uint32_t other = middle == kYV12 ? kI420 : kYV12;
        ASSERT_EQ(toPlanar.SetConvertion(kRG32, middle), 1);
        ASSERT_EQ(swap.SetConvertion(middle, other), 1);
        ASSERT_EQ(back.SetConvertion(other, kRG32), 1);
        std::vector<uint8_t> planar(size_t(ColorSpaceGetBitmapSizeByDim(middle, w, h)));
        std::vector<uint8_t> swapped(planar.size());
        std::vector<uint8_t> out(rgb.size());
        ASSERT_EQ(
            toPlanar.Convert(rgb.data(), w * 4, w, h, 0, 0, planar.data(), w, w, h, 0, 0, w, h, 0),
            1);
        ASSERT_EQ(
            swap.Convert(planar.data(), w, w, h, 0, 0, swapped.data(), w, w, h, 0, 0, w, h, 0), 1);
        ASSERT_EQ(
            back.Convert(swapped.data(), w, w, h, 0, 0, out.data(), w * 4, w, h, 0, 0, w, h, 0), 1);
        int worst = 0;
        for (size_t i = 0; i < rgb.size(); ++i) worst = std::max(worst, std::abs(rgb[i] - out[i]));
        EXPECT_LE(worst, 12) << "via " << middle;
    }
}

}  // namespace
