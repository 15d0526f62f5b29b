// The H.264 syntax reader: bit reading with emulation prevention, SPS and slice fields, the
// avcC record, picture order counts and the Annex B size reader.
#include <gtest/gtest.h>

#include <vector>

#include "Library/LibScreenVideo/H264ConfigParser.h"
#include "Library/LibScreenVideo/H264Syntax.h"
#include "tests/LibScreenVideo/BitWriter.h"

namespace {

using videotest::BitWriter;

TEST(NALUnitTest, EmulationPreventionOnlyAfterTheSecondZeroOfARun) {
    const std::vector<uint8_t> escaped = {0x00, 0x00, 0x03, 0x01};
    NALUnit a(escaped);
    EXPECT_EQ(a.GetBYTE(), 0);
    EXPECT_EQ(a.GetBYTE(), 0);
    EXPECT_EQ(a.GetBYTE(), 1);
    EXPECT_EQ(a.GetBYTE(), 0) << "past the end";

    const std::vector<uint8_t> data = {0x00, 0x00, 0x00, 0x03};
    NALUnit b(data);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.GetBYTE(), 0);
    EXPECT_EQ(b.GetBYTE(), 3) << "the third zero does not test the next byte";
}

TEST(NALUnitTest, ExpGolombSkipAndEnd) {
    BitWriter w;  // 1, 010, 011, 00100
    w.Bit(1).Bits(0b010, 3).Bits(0b011, 3).Bits(0b00100, 5);
    const auto bytes = w.Bytes();
    NALUnit n(bytes);
    EXPECT_EQ(n.GetUE(), 0u);
    EXPECT_EQ(n.GetUE(), 1u);
    EXPECT_EQ(n.GetUE(), 2u);
    EXPECT_EQ(n.GetUE(), 3u);

    const std::vector<uint8_t> two = {0b10100000, 0xFF};
    NALUnit s(two);
    s.GetBits(5);  // 3 bits left
    s.Skip(3);
    EXPECT_EQ(s.GetBit(), 1u) << "a new byte is loaded";

    const std::vector<uint8_t> zeros(8, 0);
    NALUnit z(zeros);
    EXPECT_EQ(z.GetUE(), 0u) << "a code longer than the data";
}

// An SPS in the layout of the standard, profile 66 or 100.
std::vector<uint8_t> MakeSps(int profile, int widthMbs, int heightMbs, bool frameOnly,
                             bool scalingMatrix = false, int cropBottom = 0) {
    BitWriter w;
    w.Bits(0x67, 8).Bits(uint32_t(profile), 8).Bits(0, 8).Bits(40, 8).Ue(0);
    if (profile == 100) {
        w.Ue(1).Ue(0).Ue(0).Bit(0).Bit(scalingMatrix ? 1 : 0);
        if (scalingMatrix) {
            for (int i = 0; i < 8; ++i) {
                w.Bit(i == 0 || i == 6 ? 1 : 0);
                if (i == 0 || i == 6) {
                    for (int j = 0; j < (i < 6 ? 16 : 64); ++j) w.Se(j == 0 ? 8 : 0);
                }
            }
        }
    }
    w.Ue(0).Ue(0).Ue(2);  // frame_num bits 4, poc type 0, poc lsb bits 6
    w.Ue(1).Bit(0).Ue(uint32_t(widthMbs - 1)).Ue(uint32_t(heightMbs - 1));
    w.Bit(frameOnly ? 1 : 0);
    if (!frameOnly) w.Bit(0);
    w.Bit(1);  // direct_8x8_inference_flag
    if (cropBottom) {
        w.Bit(1).Ue(0).Ue(0).Ue(0).Ue(uint32_t(cropBottom));
    } else {
        w.Bit(0);
    }
    w.Bit(0).Bit(1);  // no VUI, stop bit
    return w.Bytes();
}

TEST(SeqParamSetTest, FieldsOfBaselineAndHighProfiles) {
    struct Case {
        const char* name;
        int profile, widthMbs, heightMbs;
        bool frameOnly, scaling, ok;
        int64_t cx, cy;
    } cases[] = {
        {"baseline 768x576", 66, 48, 36, true, false, true, 768, 576},
        {"high with scaling lists", 100, 80, 45, true, true, true, 1280, 720},
        {"field coding doubles the height", 66, 45, 18, false, false, true, 720, 576},
        {"2048x1536 is refused, sizes kept", 66, 128, 96, true, false, false, 2048, 1536},
    };
    for (const auto& c : cases) {
        const auto bytes = MakeSps(c.profile, c.widthMbs, c.heightMbs, c.frameOnly, c.scaling);
        NALUnit n(bytes);
        SeqParamSet sps;
        EXPECT_EQ(sps.Parse(&n), c.ok) << c.name;
        EXPECT_EQ(sps.m_cx, c.cx) << c.name;
        EXPECT_EQ(sps.m_cy, c.cy) << c.name;
        EXPECT_EQ(sps.m_Profile, c.profile) << c.name;
        if (c.ok) {
            EXPECT_EQ(sps.m_bFrameOnly, c.frameOnly) << c.name;
            EXPECT_EQ(sps.m_FrameBits, 4) << c.name;
            EXPECT_EQ(sps.m_pocLSBBits, 6) << c.name;
        } else {
            EXPECT_FALSE(sps.m_bFrameOnly) << c.name;
        }
    }
}

TEST(SeqParamSetTest, OutOfRangeBitCountsAreRefused) {
    BitWriter w;
    w.Bits(0x67, 8).Bits(66, 8).Bits(0, 8).Bits(40, 8).Ue(0).Ue(40);  // frame_num bits 44
    const auto bytes = w.Bytes();
    NALUnit n(bytes);
    SeqParamSet sps;
    EXPECT_FALSE(sps.Parse(&n));
    const std::vector<uint8_t> notSps = {0x68, 0xCE};
    NALUnit p(notSps);
    EXPECT_FALSE(sps.Parse(&p));
}

std::vector<uint8_t> MakeAvcC(const std::vector<uint8_t>& sps, const std::vector<uint8_t>& pps) {
    std::vector<uint8_t> r = {
        1, sps[1], sps[2], sps[3], 0xFF, 0xE1, uint8_t(sps.size() >> 8), uint8_t(sps.size())};
    r.insert(r.end(), sps.begin(), sps.end());
    r.push_back(1);
    r.push_back(uint8_t(pps.size() >> 8));
    r.push_back(uint8_t(pps.size()));
    r.insert(r.end(), pps.begin(), pps.end());
    return r;
}

TEST(AvcCHeaderTest, ViewsAndTruncatedRecords) {
    const auto sps = MakeSps(66, 48, 36, true);
    const std::vector<uint8_t> pps = {0x68, 0xCE, 0x38, 0x80};
    const auto record = MakeAvcC(sps, pps);
    avcCHeader whole(record.data(), int(record.size()));
    EXPECT_EQ(whole.lengthSize(), 4);
    EXPECT_EQ(std::vector<uint8_t>(whole.sps()->Bytes().begin(), whole.sps()->Bytes().end()), sps);
    EXPECT_EQ(std::vector<uint8_t>(whole.pps()->Bytes().begin(), whole.pps()->Bytes().end()), pps);

    avcCHeader shortRecord(record.data(), 7);
    EXPECT_TRUE(shortRecord.sps()->Empty());
    EXPECT_TRUE(shortRecord.pps()->Empty());

    avcCHeader cut(record.data(), int(8 + sps.size() - 1));  // SPS passes the end
    EXPECT_TRUE(cut.sps()->Empty());
    EXPECT_EQ(cut.lengthSize(), 4);

    avcCHeader noPps(record.data(), int(8 + sps.size() + 2));  // fewer than 4 bytes left
    EXPECT_FALSE(noPps.sps()->Empty());
    EXPECT_TRUE(noPps.pps()->Empty());
}

// A slice of NAL type `type` with reference bits `idc` and POC lsb `lsb` (4 frame-num bits,
// lsbBits POC bits).
std::vector<uint8_t> MakeSlice(int type, int idc, uint32_t lsb, int lsbBits) {
    BitWriter w;
    w.Bits(uint32_t(idc | type), 8).Ue(0).Ue(type == 5 ? 7 : 5).Ue(0).Bits(0, 4);
    if (type == 5) w.Ue(0);
    w.Bits(lsb, lsbBits).Bit(1);
    return w.Bytes();
}

TEST(POCStateTest, OrderCountAcrossWrapIdrAndNonReferencePictures) {
    BitWriter s;  // SPS with 4 POC lsb bits
    s.Bits(0x67, 8).Bits(66, 8).Bits(0, 8).Bits(30, 8).Ue(0).Ue(0).Ue(0).Ue(0);
    s.Ue(1).Bit(0).Ue(47).Ue(35).Bit(1).Bit(1).Bit(0).Bit(0).Bit(1);
    const auto sps = s.Bytes();
    BitWriter p;  // PPS: ids 0, CAVLC, no bottom-field delta
    p.Bits(0x68, 8).Ue(0).Ue(0).Bit(0).Bit(0).Bit(1);
    const auto record = MakeAvcC(sps, p.Bytes());
    avcCHeader avc(record.data(), int(record.size()));
    POCState poc;
    poc.SetHeader(&avc);
    EXPECT_EQ(poc.m_sps.m_pocLSBBits, 4);

    struct Step {
        int type, idc;
        uint32_t lsb;
        int expected;
    } steps[] = {
        {5, 0x60, 0, 0},   {1, 0x40, 6, 6},  {1, 0x40, 12, 12},
        {1, 0x40, 14, 14}, {1, 0x00, 2, 18},  // wraps; a non-reference picture is not kept
        {1, 0x40, 2, 18},  {1, 0x40, 4, 20}, {5, 0x60, 2, 2},  // an IDR resets the MSB
    };
    for (const auto& step : steps) {
        auto bytes = MakeSlice(step.type, step.idc, step.lsb, 4);
        NALUnit n(bytes);
        int count = -1;
        ASSERT_TRUE(poc.GetPOC(&n, &count));
        EXPECT_EQ(count, step.expected) << "lsb " << step.lsb;
    }
    const std::vector<uint8_t> sei = {0x06, 0x05};
    NALUnit n(sei);
    int untouched = 99;
    EXPECT_FALSE(poc.GetPOC(&n, &untouched));
    EXPECT_EQ(untouched, 99);
}

TEST(H264ConfigParserTest, SizesFromAnAnnexBStream) {
    std::vector<uint8_t> stream = {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1};
    const auto sps = MakeSps(100, 120, 68, true, false, 4);
    stream.insert(stream.end(), sps.begin(), sps.end());
    const std::vector<uint8_t> tail = {0, 0, 1, 0x68, 0xCE, 0x38, 0x80};
    stream.insert(stream.end(), tail.begin(), tail.end());
    EXPECT_EQ(H264ConfigParser::sizeFromSPSWithLength(stream.data(), int(stream.size())),
              (CGSize{1920, 1080}));
    EXPECT_EQ(H264ConfigParser::dataSizeFromSPSWithLength(stream.data(), int(stream.size())),
              (CGSize{1920, 1088}));

    const std::vector<uint8_t> sliceFirst = {0, 0, 0, 1, 0x65, 0x88, 0, 0, 0, 1, 0x67, 66, 0, 30};
    EXPECT_EQ(H264ConfigParser::sizeFromSPSWithLength(sliceFirst.data(), int(sliceFirst.size())),
              (CGSize{0, 0}));
    EXPECT_EQ(H264ConfigParser::sizeFromSPSWithLength(stream.data(), 5), (CGSize{0, 0}));
}

TEST(UeTest, ReadsCodesAndStopsAtTheEnd) {
    const char bits[] = {char(0b10100110), char(0b01000000)};
    unsigned pos = 0;
    EXPECT_EQ(Ue(bits, 2, pos), 0u);
    EXPECT_EQ(Ue(bits, 2, pos), 1u);
    EXPECT_EQ(Ue(bits, 2, pos), 2u);
    EXPECT_EQ(Ue(bits, 2, pos), 3u);
    pos = 16;
    EXPECT_EQ(Ue(bits, 2, pos), 0u);
    EXPECT_EQ(pos, 17u);
}

}  // namespace
