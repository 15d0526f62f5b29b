#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Library/LibDeskMonitor/ScreenFrameFormat.h"
#include "Library/LibDeskMonitor/ScreenFrameFormatChunk.h"
#include "tests/LibDeskMonitor/ScreenRecordVectors.h"

namespace {

using screen::RecordDrop;

std::vector<uint8_t> Bytes(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ScreenFrameFormat, ParameterRecordMatchesGoldenBytes) {
    const std::vector<uint8_t> annexB(screentest::kParameterRecord + 64,
                                      screentest::kParameterRecord + 86);
    const auto record =
        screen::BuildH264Record(768, 576, screen::FrameKind::Parameters, 777, annexB);
    EXPECT_EQ(record, Bytes(screentest::kParameterRecord));

    screen::ScreenRecord parsed;
    ASSERT_EQ(screen::ParseScreenRecord(record, parsed), RecordDrop::None);
    EXPECT_EQ(parsed.frame.codedWidth, 768u);
    EXPECT_EQ(parsed.frame.codedHeight, 576u);
    EXPECT_EQ(parsed.frame.screen, (screen::Rect{0, 0, 768, 576}));
    EXPECT_EQ(parsed.frame.kind, screen::FrameKind::Parameters);
    EXPECT_EQ(parsed.body.size(), 22u);
}

TEST(ScreenFrameFormat, TagsSpellTheirLettersInMemoryOrder) {
    EXPECT_EQ(screen::kTagH264, 0x46524848u);
    EXPECT_EQ(screen::kTagJpeg, 0x46524A48u);
    EXPECT_EQ(screen::kTagBitmap, 0x46524D48u);
    EXPECT_EQ(screen::kTagCursor, 0x43555248u);
    EXPECT_EQ(screen::kTagCursorPos, 0x43555053u);
}

TEST(ScreenFrameFormat, CodedSizeAndTimeStamp) {
    EXPECT_EQ(screen::CodedSize(1366), 1376u);
    EXPECT_EQ(screen::CodedSize(1024), 1024u);
    EXPECT_EQ(screen::CodedSize(1), 16u);
    EXPECT_EQ(screen::TimeStampMs(5, 999999), 5999u);
    EXPECT_EQ(screen::TimeStampMs(4294968, 0), (4294968ull * 1000) & 0xFFFFFFFFu);
}

TEST(ScreenFrameFormat, BitmapInfoLength) {
    EXPECT_EQ(screen::BitmapInfoLength(40, 24, 0), 40u);
    EXPECT_EQ(screen::BitmapInfoLength(40, 16, 3), 52u);
    EXPECT_EQ(screen::BitmapInfoLength(40, 8, 0), 40u + 1024u);
    EXPECT_EQ(screen::BitmapInfoLength(40, 1, 0), 48u);
    EXPECT_EQ(screen::BitmapInfoLength(0xFFFFFFFF, 8, 0), 0xFFFFFFFFull + 1024u);
}

std::vector<uint8_t> JpegRecord(uint32_t biSize, uint16_t bitCount, size_t zlibBytes) {
    std::vector<uint8_t> body(40 + zlibBytes, 0xAB);
    for (int i = 0; i < 4; ++i) body[i] = static_cast<uint8_t>(biSize >> (8 * i));
    body[14] = static_cast<uint8_t>(bitCount);
    body[15] = 0;
    for (int i = 16; i < 20; ++i) body[i] = 0;
    return screen::BuildBitmapRecord(screen::kTagJpeg, 9, 800, 600, {0, 0, 800, 600}, body);
}

struct ParseCase {
    std::string name;
    std::vector<uint8_t> bytes;
    RecordDrop expected;
};

void PrintTo(const ParseCase& row, std::ostream* out) {
    *out << row.name << " (" << row.bytes.size() << " bytes)";
}

std::vector<ParseCase> ParseCases() {
    std::vector<ParseCase> cases;
    const auto param = Bytes(screentest::kParameterRecord);
    cases.push_back({"ParameterRecord", param, RecordDrop::None});
    cases.push_back({"H264HeaderOnly",
                     screen::BuildH264Record(640, 480, screen::FrameKind::Key, 1, {}),
                     RecordDrop::None});
    auto longer = param;
    longer.push_back(0);
    cases.push_back({"OneByteMoreThanLength", longer, RecordDrop::LengthMismatch});
    auto shorter = param;
    shorter.pop_back();
    cases.push_back({"OneByteLessThanLength", shorter, RecordDrop::LengthMismatch});
    auto truncatedFrame = param;
    truncatedFrame.resize(63);
    truncatedFrame[4] = 63;
    cases.push_back({"H264ShorterThanHeader", truncatedFrame, RecordDrop::ShortRecord});
    cases.push_back({"ElevenBytes", std::vector<uint8_t>(param.begin(), param.begin() + 11),
                     RecordDrop::ShortHead});
    auto unknown = param;
    unknown[0] = 'X';
    cases.push_back({"UnknownTag", unknown, RecordDrop::UnknownTag});
    cases.push_back({"CursorPos", Bytes(screentest::kCursorPosRecord), RecordDrop::None});
    auto shortPos = screen::BuildCursorPosRecord(1, 2, 3);
    shortPos.resize(14);
    shortPos[4] = 14;
    cases.push_back({"CursorPosTruncated", shortPos, RecordDrop::ShortRecord});
    cases.push_back({"CursorShape", screen::BuildCursorRecord(3, std::vector<uint8_t>(20, 1)),
                     RecordDrop::None});
    cases.push_back({"RawBitmap",
                     screen::BuildBitmapRecord(screen::kTagBitmap, 1, 10, 10, {1, 2, 3, 4},
                                               std::vector<uint8_t>(8, 5)),
                     RecordDrop::None});
    auto bitmapShort = screen::BuildBitmapRecord(screen::kTagBitmap, 1, 10, 10, {}, {});
    bitmapShort.resize(51);
    bitmapShort[4] = 51;
    cases.push_back({"BitmapShorterThanHeader", bitmapShort, RecordDrop::ShortRecord});
    cases.push_back({"Jpeg24Bit", JpegRecord(40, 24, 4), RecordDrop::None});
    cases.push_back({"JpegBelow96Bytes", JpegRecord(40, 24, 3), RecordDrop::ShortRecord});
    cases.push_back({"JpegPaletteRunsPastEnd", JpegRecord(40, 8, 100), RecordDrop::BadBitmapInfo});
    cases.push_back({"JpegHugeBiSize", JpegRecord(0xFFFFFFF0, 24, 10), RecordDrop::BadBitmapInfo});
    cases.push_back({"JpegTinyBiSize", JpegRecord(4, 24, 10), RecordDrop::BadBitmapInfo});
    return cases;
}

class ScreenRecordParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScreenRecordParse, AcceptsOrDropsWithReason) {
    screen::ScreenRecord record;
    EXPECT_EQ(screen::ParseScreenRecord(GetParam().bytes, record), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenRecordParse, ::testing::ValuesIn(ParseCases()),
                         [](const auto& info) { return info.param.name; });

TEST(ScreenFrameFormat, ReadsFieldsOfBitmapAndCursorRecords) {
    screen::ScreenRecord record;
    const auto jpeg = JpegRecord(40, 24, 6);
    ASSERT_EQ(screen::ParseScreenRecord(jpeg, record), RecordDrop::None);
    EXPECT_EQ(record.bitmap.screenWidth, 800u);
    EXPECT_EQ(record.bitmap.update, (screen::Rect{0, 0, 800, 600}));
    EXPECT_EQ(record.bitmapInfo.size(), 40u);
    EXPECT_EQ(record.body.size(), 6u);

    ASSERT_EQ(screen::ParseScreenRecord(screentest::kCursorPosRecord, record), RecordDrop::None);
    EXPECT_EQ(record.head.timeStamp, 12345u);
    EXPECT_EQ(record.cursorX, 300u);
    EXPECT_EQ(record.cursorY, 200u);
}

TEST(ScreenChunkFormat, WritesAndReadsTheChunkHeader) {
    const std::vector<uint8_t> piece(200, 0x5A);
    uint8_t packet[screen::kMaxChunkPacket];
    ASSERT_EQ(screen::WriteChunk(packet, {5, 2800, 3000}, piece), 212u);
    EXPECT_EQ(std::vector<uint8_t>(packet, packet + 12), Bytes(screentest::kThirdChunkHeader));

    const auto chunk = screen::ReadChunk({packet, 212});
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->header.sequence, 5u);
    EXPECT_EQ(chunk->header.offset, 2800u);
    EXPECT_EQ(chunk->header.total, 3000u);
    EXPECT_EQ(chunk->piece.size(), 200u);
    EXPECT_FALSE(screen::ReadChunk({packet, 11}));
    EXPECT_EQ(screen::WriteChunk({packet, 100}, {}, piece), 0u);
}

TEST(ScreenChunkFormat, ChunkCount) {
    EXPECT_EQ(screen::ChunkCount(1400), 1u);
    EXPECT_EQ(screen::ChunkCount(1401), 2u);
    EXPECT_EQ(screen::ChunkCount(3000), 3u);
    EXPECT_EQ(screen::ChunkCount(screen::kMaxTcpRecord), 1690u);
}

}  // namespace
