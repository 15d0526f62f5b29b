// The JPEG buffer codec and the zlib compressor: round trips, and every failure reported as a
// result instead of ending the process or writing past the caller's buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "Library/LibImageCodec/JpegCodec.h"
#include "Library/LibImageCodec/ZlibCodec.h"
#include "tools/student-sim/JpegMaker.h"
#include "tools/student-sim/ScreenRecordMaker.h"

namespace jpeg_zlib_codec_test {

constexpr unsigned kWidth = 40;
constexpr unsigned kHeight = 30;

double MeanError(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    long total = 0;
    for (size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
    return static_cast<double>(total) / a.size();
}

TEST(JpegCodec, EncodesAndDecodesBetweenCallerBuffers) {
    // Rows with a 4-byte pad each, to show the stride is honoured.
    const auto rgb = simscreen::TestPicture(kWidth, kHeight, 3, 1);
    std::vector<uint8_t> padded;
    for (unsigned y = 0; y < kHeight; ++y) {
        padded.insert(padded.end(), rgb.begin() + y * kWidth * 3,
                      rgb.begin() + (y + 1) * kWidth * 3);
        padded.insert(padded.end(), 4, 0xEE);
    }
    std::vector<uint8_t> jpeg(64 * 1024);
    unsigned jpegLength = static_cast<unsigned>(jpeg.size());
    ASSERT_EQ(EncodeToJPEGBuffer(padded.data(), kWidth, kHeight, kWidth * 3 + 4, jpeg.data(),
                                 &jpegLength, 95, 0, 0),
              1);
    ASSERT_GT(jpegLength, 100u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[jpegLength - 1], 0xD9);

    std::vector<uint8_t> out(rgb.size());
    unsigned width = 0, height = 0, components = 0, bytes = 0;
    ASSERT_EQ(DecodeFromJPEGBufferEx(jpeg.data(), jpegLength, out.data(), &width, &height,
                                     &components, 0, 0, static_cast<unsigned>(out.size()), &bytes),
              1);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(components, 3u);
    EXPECT_EQ(bytes, rgb.size());
    EXPECT_LT(MeanError(out, rgb), 6.0);
}

TEST(JpegCodec, GreyPictureDecodesToOneComponent) {
    const auto grey = simscreen::TestPicture(kWidth, kHeight, 1, 2);
    const auto jpeg = EncodeJpeg(grey, kWidth, kHeight, 1, 90);
    std::vector<uint8_t> out(grey.size());
    unsigned components = 0, bytes = 0;
    ASSERT_EQ(DecodeFromJPEGBufferEx(jpeg.data(), static_cast<unsigned>(jpeg.size()), out.data(),
                                     nullptr, nullptr, &components, 0, 0,
                                     static_cast<unsigned>(out.size()), &bytes),
              1);
    EXPECT_EQ(components, 1u);
    EXPECT_EQ(bytes, grey.size());
}

TEST(JpegCodec, TruncatedStreamEndsAtAnInsertedEndOfImage) {
    auto jpeg = EncodeJpeg(simscreen::TestPicture(kWidth, kHeight, 3, 3), kWidth, kHeight, 3, 90);
    size_t scan = 2;
    while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
    jpeg.resize(scan + (jpeg.size() - scan) / 2);  // half of the entropy-coded data
    std::vector<uint8_t> out(kWidth * kHeight * 3);
    EXPECT_EQ(
        DecodeFromJPEGBufferEx(jpeg.data(), static_cast<unsigned>(jpeg.size()), out.data(), nullptr,
                               nullptr, nullptr, 0, 0, static_cast<unsigned>(out.size()), nullptr),
        1);
}

TEST(JpegCodec, BadInputsAndSmallBuffersFailWithoutWritingPastThem) {
    const auto good =
        EncodeJpeg(simscreen::TestPicture(kWidth, kHeight, 3, 4), kWidth, kHeight, 3, 90);
    std::vector<uint8_t> garbage(300, 0x5A);
    std::vector<uint8_t> headerCut(good.begin(), good.begin() + 30);
    std::vector<uint8_t> badTable = good;
    for (size_t i = 2; i + 21 < badTable.size(); ++i) {
        if (badTable[i] == 0xFF && badTable[i + 1] == 0xC4) {  // a Huffman table
            std::fill(badTable.begin() + i + 5, badTable.begin() + i + 21, 0xFF);  // its counts
            break;
        }
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> jpeg;
        size_t capacity;
    } cases[] = {
        {"empty input", {}, 4000},
        {"not a JPEG", garbage, 4000},
        {"header cut short", headerCut, 4000},
        {"Huffman counts past 256", badTable, 4000},
        {"one byte too small", good, kWidth * kHeight * 3 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out(c.capacity + 64, 0xC3);
        unsigned bytes = 7;
        EXPECT_EQ(DecodeFromJPEGBufferEx(c.jpeg.data(), static_cast<unsigned>(c.jpeg.size()),
                                         out.data(), nullptr, nullptr, nullptr, 0, 0,
                                         static_cast<unsigned>(c.capacity), &bytes),
                  0);
        EXPECT_EQ(bytes, 7u);
        for (size_t i = c.capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xC3);
    }
}

TEST(JpegCodec, EncoderReportsAFullDestinationAndABadStride) {
    const auto rgb = simscreen::TestPicture(kWidth, kHeight, 3, 5);
    std::vector<uint8_t> out(300 + 64, 0xC3);
    unsigned length = 300;
    EXPECT_EQ(
        EncodeToJPEGBuffer(rgb.data(), kWidth, kHeight, kWidth * 3, out.data(), &length, 90, 0, 0),
        0);
    EXPECT_EQ(length, 0u);
    for (size_t i = 300; i < out.size(); ++i) ASSERT_EQ(out[i], 0xC3);
    length = 300;
    EXPECT_EQ(EncodeToJPEGBuffer(rgb.data(), kWidth, kHeight, kWidth * 3 - 1, out.data(), &length,
                                 90, 0, 0),
              0);
}

// Straight into blue-first 4-byte pixels: at full size the very bytes of the plain decode,
// reordered; reduced inside the decoder to the smallest size that still covers the wanted one.
TEST(JpegCodec, DecodesToBgrxAtTheSmallestCoveringReduction) {
    const auto jpeg = MakeTestJpeg(320, 240, 5);
    std::vector<uint8_t> rgb(320 * 240 * 3);
    ASSERT_EQ(
        DecodeFromJPEGBufferEx(jpeg.data(), static_cast<unsigned>(jpeg.size()), rgb.data(), nullptr,
                               nullptr, nullptr, 0, 0, static_cast<unsigned>(rgb.size()), nullptr),
        1);
    const BgrxPicture whole = DecodeJpegToBgrx(jpeg.data(), jpeg.size(), 0, 0, 8192);
    ASSERT_TRUE(whole.pixels);
    ASSERT_EQ(whole.rowBytes, 320u * 4);
    for (size_t i = 0; i < 320 * 240; ++i) {
        const uint8_t* p = whole.pixels.get() + 4 * i;
        ASSERT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}),
                  (std::array<uint8_t, 4>{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 255}))
            << "pixel " << i;
    }

    struct Case {
        unsigned wantWidth, wantHeight, width, height;
    };
    for (const Case c : {Case{0, 0, 320, 240}, Case{80, 60, 80, 60}, Case{81, 60, 160, 120},
                         Case{80, 61, 160, 120}, Case{40, 30, 40, 30}, Case{1, 1, 40, 30},
                         Case{161, 120, 320, 240}, Case{640, 480, 320, 240}}) {
        const BgrxPicture p =
            DecodeJpegToBgrx(jpeg.data(), jpeg.size(), c.wantWidth, c.wantHeight, 8192);
        ASSERT_TRUE(p.pixels) << c.wantWidth << "x" << c.wantHeight;
        EXPECT_EQ(p.width, c.width) << c.wantWidth << "x" << c.wantHeight;
        EXPECT_EQ(p.height, c.height) << c.wantWidth << "x" << c.wantHeight;
        EXPECT_EQ(p.rowBytes, c.width * 4);
    }
    // A quarter of the picture is close to the average of each 4 x 4 block of the whole.
    const BgrxPicture quarter = DecodeJpegToBgrx(jpeg.data(), jpeg.size(), 80, 60, 8192);
    double error = 0;
    for (unsigned y = 0; y < 60; ++y) {
        for (unsigned x = 0; x < 80; ++x) {
            for (unsigned channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (unsigned dy = 0; dy < 4; ++dy)
                    for (unsigned dx = 0; dx < 4; ++dx)
                        sum +=
                            whole
                                .pixels[(4 * y + dy) * whole.rowBytes + 4 * (4 * x + dx) + channel];
                error +=
                    std::abs(sum / 16 - quarter.pixels[y * quarter.rowBytes + 4 * x + channel]);
            }
        }
    }
    EXPECT_LT(error / (80 * 60 * 3), 3.0);
}

TEST(JpegCodec, BgrxDecodeRefusesWhatItCannotTake) {
    const auto jpeg = MakeTestJpeg(64, 48, 1);
    EXPECT_FALSE(DecodeJpegToBgrx(jpeg.data(), jpeg.size(), 0, 0, 63).pixels) << "over the side";
    EXPECT_FALSE(DecodeJpegToBgrx(nullptr, 10, 0, 0, 8192).pixels);
    EXPECT_FALSE(DecodeJpegToBgrx(jpeg.data(), 0, 0, 0, 8192).pixels);
    const std::vector<uint8_t> junk(200, 0x5A);
    EXPECT_FALSE(DecodeJpegToBgrx(junk.data(), junk.size(), 0, 0, 8192).pixels);
    EXPECT_FALSE(DecodeJpegToBgrx(jpeg.data(), 20, 0, 0, 8192).pixels) << "header cut short";
    // Cut inside the picture: the inserted end of image still gives the whole size.
    const BgrxPicture cut = DecodeJpegToBgrx(jpeg.data(), jpeg.size() / 2, 0, 0, 8192);
    ASSERT_TRUE(cut.pixels);
    EXPECT_EQ(cut.width, 64u);
}

TEST(ZlibCompressor, RoundTripAtLevelThreeAndExactCapacity) {
    const auto data = simscreen::TestPicture(100, 50, 3, 6);
    std::vector<uint8_t> packed(data.size() + 1024);
    unsigned packedLength = static_cast<unsigned>(packed.size());
    ASSERT_TRUE(CCompressor::Compress(data.data(), static_cast<unsigned>(data.size()),
                                      packed.data(), &packedLength, 3));
    std::vector<uint8_t> restored(data.size());
    unsigned restoredLength = static_cast<unsigned>(restored.size());
    ASSERT_TRUE(
        CCompressor::Uncompress(packed.data(), packedLength, restored.data(), &restoredLength));
    EXPECT_EQ(restoredLength, data.size());
    EXPECT_EQ(restored, data);

    restoredLength = static_cast<unsigned>(data.size() - 1);
    EXPECT_FALSE(
        CCompressor::Uncompress(packed.data(), packedLength, restored.data(), &restoredLength));
    restoredLength = static_cast<unsigned>(restored.size());
    EXPECT_FALSE(
        CCompressor::Uncompress(packed.data(), packedLength / 2, restored.data(), &restoredLength));
    unsigned tiny = 8;
    EXPECT_FALSE(CCompressor::Compress(data.data(), static_cast<unsigned>(data.size()),
                                       packed.data(), &tiny, 3));
}

}  // namespace jpeg_zlib_codec_test
