// The JPEG buffer codec and the zlib compressor: round trips, and every failure reported as a
// result instead of ending the process or writing past the caller's buffer.
#include <gtest/gtest.h>

#include <algorithm>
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
