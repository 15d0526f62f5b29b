// Wire records of the file cast: the cast group block, block sizes from the parameters, and
// the header, record, report and entry-result readers with their refusals.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Library/LibFileCollect/FileCastBlocks.h"
#include "Library/LibFileCollect/FileCastParams.h"

using namespace filecast;

namespace {

// Channel 3, teacher 10.200.0.9, defaults.
constexpr std::array<uint8_t, 32> kGroupBlock = {
    10,   200,  0, 9,   // dwControlIp, network order
    0xA6, 0x19,         // wControlPort 6566 = 3*512+5030
    225,  2,    4, 12,  // dwDataIp 225.2.4.12
    0xA9, 0x19,         // wDataPort 6569 = 3*512+5033
    0x00, 0x08, 0, 0,   // nBitRate 2048
    0xA0, 0x05, 0, 0,   // nPacketSize 1440
    16,   0,    0, 0,   // nWindowSeconds
    96,   0,    0, 0,   // nGroupSize
    4,    0,    0, 0,   // nBlocksInFlight
};

TEST(CastGroupBlock, GoldenBytesBothWays) {
    const tagCASTGROUPBLOCK block = MakeCastGroupBlock(inet_addr("10.200.0.9"), 3, false);
    std::array<uint8_t, 32> out{};
    ASSERT_TRUE(WriteCastGroupBlock(out, block));
    EXPECT_EQ(out, kGroupBlock);
    tagCASTGROUPBLOCK back;
    ASSERT_TRUE(ReadCastGroupBlock(kGroupBlock, back));
    EXPECT_EQ(back.dwDataIp, inet_addr("225.2.4.12"));
    EXPECT_EQ(back.wDataPort, 6569);
    EXPECT_EQ(back.nBlocksInFlight, 4u);
    EXPECT_FALSE(ReadCastGroupBlock(std::span(kGroupBlock).first(31), back));
    EXPECT_EQ(MakeCastGroupBlock(1, 0, true).dwDataIp, 0xFFFFFFFFu);
    EXPECT_TRUE(IsCastBroadcastAddress(inet_addr("10.1.2.255")));
    EXPECT_FALSE(IsCastBroadcastAddress(inet_addr("255.1.2.3")));
}

struct SizeCase {
    const char* name;
    int32_t rate;
    uint32_t packet;
    int32_t window;
    uint32_t group;
    int32_t inFlight;
    bool valid;
    uint32_t small;
    uint32_t large;
};

class BlockSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BlockSizes, FollowTheWindowArithmetic) {
    const SizeCase& c = GetParam();
    CASTPROPARAMS params;
    params.nBitRate = c.rate;
    params.nPacketSize = c.packet;
    params.nWindowSeconds = c.window;
    params.nGroupSize = c.group;
    params.nBlocksInFlight = c.inFlight;
    CastBlockSizes sizes;
    ASSERT_EQ(ComputeCastBlockSizes(params, sizes), c.valid);
    if (!c.valid) return;
    EXPECT_EQ(sizes.small, c.small);
    EXPECT_EQ(sizes.large, c.large);
    EXPECT_GE(sizes.Largest(), sizes.small);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockSizes,
    ::testing::Values(
        SizeCase{"defaults", 2048, 1440, 16, 96, 4, true, 138240, 967680},
        // Low rates give one group per window: large blocks are as big as small ones.
        SizeCase{"rate270", 270, 1440, 16, 96, 4, true, 138240, 138240},
        SizeCase{"rate64", 64, 1440, 16, 96, 4, true, 138240, 138240},
        // 800 Mbit/s: the formula asks for 400 MB blocks; they are cut to whole groups in 16 MiB.
        SizeCase{"fast", 781250, 1440, 16, 96, 4, true, 138240, 121 * 138240},
        SizeCase{"zeroRate", 0, 1440, 16, 96, 4, false, 0, 0},
        SizeCase{"negativeRate", -5, 1440, 16, 96, 4, false, 0, 0},
        SizeCase{"zeroPacket", 2048, 0, 16, 96, 4, false, 0, 0},
        SizeCase{"packetBeyondMulticast", 2048, 9000, 16, 96, 4, false, 0, 0},
        SizeCase{"groupBeyondMulticast", 2048, 1440, 16, 200, 4, false, 0, 0},
        SizeCase{"noBlocksInFlight", 2048, 1440, 16, 96, 0, false, 0, 0},
        SizeCase{"smallBlockBelowOneRecord", 2048, 100, 16, 5, 4, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockHeader, RoundTripAndRefusals) {
    tagBLOCKHEADER header;
    header.dwSessionId = 77;
    header.dwBlockNo = 5;
    header.dwItemNo = 2;
    header.bLastBlock = 1;
    header.nMode = 1;
    header.dwItemTotal = 1000;
    header.dwItemSent = 400;
    header.dwDataLength = 3;
    header.wszSaveFolder = CConvertUTF::UTF8SToUTF16S("<FOLDER_USER>\\");
    std::vector<uint8_t> frame(kBlockHeaderSize + 3, 0xEE);
    ASSERT_TRUE(WriteBlockHeader(frame, header));
    EXPECT_EQ(frame[32], '<');
    EXPECT_EQ(frame[33], 0);
    EXPECT_EQ(frame[32 + 2 * 14], 0);  // zero-filled after the text

    tagBLOCKHEADER back;
    std::span<const uint8_t> data;
    BlockDrop why;
    ASSERT_TRUE(ReadCastBlock(frame, back, data, why));
    EXPECT_EQ(back.dwBlockNo, 5u);
    EXPECT_EQ(back.dwItemSent, 400u);
    EXPECT_EQ(CConvertUTF::UTF16SToUTF8S(back.wszSaveFolder), "<FOLDER_USER>\\");
    EXPECT_EQ(data.size(), 3u);

    EXPECT_FALSE(ReadCastBlock(std::span(frame).first(551), back, data, why));
    EXPECT_EQ(why, BlockDrop::kShortHeader);
    frame[28] = 0xFF;  // declared data length far beyond the frame
    frame[31] = 0xFF;
    EXPECT_FALSE(ReadCastBlock(frame, back, data, why));
    EXPECT_EQ(why, BlockDrop::kDataLength);
}

TEST(FileRecord, PathFieldHoldsAtMost259Units) {
    tagCASTFILERECORD record;
    record.dwFileSize = 12;
    record.dwAttributes = kAttrFile;
    record.dwPrefixLength = 9;
    record.bTopLevel = 1;
    ASSERT_TRUE(ToWirePath("Folder\\Sub\\a.txt", record.wszRelativePath));
    std::array<uint8_t, kFileRecordSize> bytes{};
    ASSERT_TRUE(WriteFileRecord(bytes, record));
    tagCASTFILERECORD back;
    ASSERT_TRUE(ReadFileRecord(bytes, back));
    EXPECT_EQ(CConvertUTF::UTF16SToUTF8S(back.wszRelativePath), "Folder\\Sub\\a.txt");
    EXPECT_EQ(back.dwPrefixLength, 9u);
    EXPECT_FALSE(ReadFileRecord(std::span(bytes).first(535), back));

    UTF16String wire;
    EXPECT_TRUE(ToWirePath(std::string(259, 'a'), wire));
    EXPECT_FALSE(ToWirePath(std::string(260, 'a'), wire));
    // A field without a terminator stops at its end.
    std::fill(bytes.begin() + 16, bytes.end(), 'b');
    ASSERT_TRUE(ReadFileRecord(bytes, back));
    EXPECT_EQ(back.wszRelativePath.size(), kPathUnits);
}

TEST(Report, SixteenBytesAddressInNetworkOrder) {
    const tagREPORTBASE report{9, inet_addr("10.200.0.3"), kReportProgress, 12};
    std::array<uint8_t, kReportSize> bytes{};
    ASSERT_TRUE(WriteReport(bytes, report));
    EXPECT_EQ(bytes[4], 10);
    EXPECT_EQ(bytes[7], 3);
    tagREPORTBASE back;
    ASSERT_TRUE(ReadReport(bytes, back));
    EXPECT_EQ(back.dwMemberIp, report.dwMemberIp);
    EXPECT_EQ(back.dwBlockNo, 12u);
    EXPECT_FALSE(ReadReport(std::span(bytes).first(15), back));
}

TEST(ItemResult, LongPathIsCutAndTerminated) {
    tagCASTITEMRESULT result{kAttrFile, 5, std::string(400, 'p'), CAST_CREATE_FILE_FAILED};
    std::array<uint8_t, kItemResultSize> bytes{};
    ASSERT_TRUE(WriteItemResult(bytes, result));
    EXPECT_EQ(bytes[8 + 259], 0);
    tagCASTITEMRESULT back;
    ASSERT_TRUE(ReadItemResult(bytes, back));
    EXPECT_EQ(back.szPath.size(), 259u);
    EXPECT_EQ(back.dwResult, CAST_CREATE_FILE_FAILED);
}

}  // namespace
