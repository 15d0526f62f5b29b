// The parameter records of the class-function commands, byte by byte where the students read
// them.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "Library/LibFrameServices/FunctionRecords.h"

namespace {

uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Dotted(std::span<const uint8_t> b, size_t at) {
    return std::to_string(b[at]) + "." + std::to_string(b[at + 1]) + "." +
           std::to_string(b[at + 2]) + "." + std::to_string(b[at + 3]);
}
float F32(std::span<const uint8_t> b, size_t at) { return std::bit_cast<float>(U32(b, at)); }

TEST(FunctionRecordsTest, SilenceRecordCarriesTheTextWithItsTerminatorAndCutsLongTexts) {
    TeacherCoreSettings s;
    s.silenceTextColor = 0x00112233;
    s.silenceBackgroundColor = 0x00445566;
    SilenceCommand plain = BuildSilenceRecord(s);
    EXPECT_EQ(plain.length, 39u);
    ASSERT_EQ(plain.record.size(), 24u);
    EXPECT_EQ(U32(plain.record, 0), 1u);   // black-screen value 1
    EXPECT_EQ(U32(plain.record, 4), 1u);   // second value 0 -> 1
    EXPECT_EQ(U32(plain.record, 8), 10u);  // third value
    EXPECT_EQ(U32(plain.record, 12), 0u);  // default picture
    EXPECT_EQ(U32(plain.record, 16), 0x00112233u);
    EXPECT_EQ(U32(plain.record, 20), 0x00445566u);

    s.silenceCustomText = 1;
    s.silenceText = "abc";
    SilenceCommand three = BuildSilenceRecord(s);
    EXPECT_EQ(three.length, 47u);
    ASSERT_EQ(three.record.size(), 32u);
    EXPECT_EQ(U32(three.record, 12), 1u);
    EXPECT_EQ(U16(three.record, 24), 'a');
    EXPECT_EQ(U16(three.record, 28), 'c');
    EXPECT_EQ(U16(three.record, 30), 0);  // the terminator

    // A text longer than the class group session takes is cut at 437 units (915 bytes).
    s.silenceText = std::string(1200, 'x');
    SilenceCommand cut = BuildSilenceRecord(s);
    EXPECT_EQ(cut.length, 41u + 2 * 437);
    EXPECT_EQ(cut.record.size(), 24u + 2 * 438);
    EXPECT_EQ(U16(cut.record, 24 + 2 * 436), 'x');
    EXPECT_EQ(U16(cut.record, 24 + 2 * 437), 0);

    // A cut never ends between the halves of a surrogate pair.
    s.silenceText = std::string(436, 'x') + "\xF0\x9F\x98\x80";  // 436 + 2 units
    SilenceCommand pair = BuildSilenceRecord(s);
    EXPECT_EQ(pair.length, 41u + 2 * 436);
}

TEST(FunctionRecordsTest, FileCastAndWhiteboardRecordsOnChannelZero) {
    TeacherCoreSettings s;
    s.maxTransRate = 2048;
    s.packetSize = 1024;
    const ChannelPlan plan{0, false};
    const auto cast = BuildFileCastRecord(s, plan, inet_addr("10.200.0.254"));
    EXPECT_EQ(Dotted(cast, 0), "10.200.0.254");
    EXPECT_EQ(U16(cast, 4), 5030);
    EXPECT_EQ(Dotted(cast, 6), "225.2.1.12");
    EXPECT_EQ(U16(cast, 10), 5033);
    EXPECT_EQ(U32(cast, 12), 2048u);
    EXPECT_EQ(U32(cast, 16), 1024u);
    EXPECT_EQ(U32(cast, 20), 16u);
    EXPECT_EQ(U32(cast, 24), 96u);
    EXPECT_EQ(U32(cast, 28), 4u);
    // Casts to some recipients: a group and ports of their own, the rest as the class's.
    const auto repeat = BuildFileCastRecord(s, plan, inet_addr("10.200.0.254"), true);
    EXPECT_EQ(Dotted(repeat, 6), "225.2.1.13");
    EXPECT_EQ(U16(repeat, 10), 5040);
    for (size_t at : {0, 4, 12, 16, 20, 24, 28}) EXPECT_EQ(U16(repeat, at), U16(cast, at)) << at;

    const auto wb = BuildWhiteboardRecord(s, plan);
    EXPECT_EQ(Dotted(wb, 0), "225.2.1.51");
    EXPECT_EQ(U16(wb, 4), 5150);
    EXPECT_EQ(Dotted(wb, 6), "225.2.1.52");
    EXPECT_EQ(U16(wb, 10), 5153);
    EXPECT_FLOAT_EQ(F32(wb, 12), 2048.0f);
    EXPECT_FLOAT_EQ(F32(wb, 16), 10.0f);
    EXPECT_FLOAT_EQ(F32(wb, 20), 1.2f);
    EXPECT_EQ(U16(wb, 24), 1024);
    EXPECT_EQ(U16(wb, 26), 16);
    EXPECT_EQ(U32(wb, 32), 0u);  // release flag of a start record
}

TEST(FunctionRecordsTest, BroadcastRecordOnChannelTwoAndItsReadBack) {
    TeacherCoreSettings s;
    s.tcpComMode = 1;
    const ChannelPlan plan{2, false};
    const BroadcastParams p = BroadcastColumn(s, plan, inet_addr("10.200.0.254"));
    const auto bytes = p.Write();
    EXPECT_EQ(U32(bytes, 0), 1u);  // full screen: window mode off
    EXPECT_EQ(U32(bytes, 8), 1u);
    EXPECT_EQ(Dotted(bytes, 12), "225.2.3.11");
    EXPECT_EQ(U16(bytes, 16), 6054);
    EXPECT_EQ(Dotted(bytes, 18), "225.2.3.12");
    EXPECT_EQ(U16(bytes, 22), 6057);
    EXPECT_EQ(U32(bytes, 26), 11025u);
    EXPECT_EQ(U32(bytes, 40), 350u);
    EXPECT_EQ(U32(bytes, 72), 1u);
    EXPECT_EQ(Dotted(bytes, 76), "10.200.0.254");
    EXPECT_EQ(U32(bytes, 80), 5u);
    EXPECT_EQ(U32(bytes, 84), 12u);
    EXPECT_EQ(U32(bytes, 88), 16u);
    EXPECT_EQ(U16(bytes, 96), 800);
    EXPECT_EQ(U16(bytes, 98), 480);

    BroadcastParams back;
    EXPECT_FALSE(BroadcastParams::Read(std::span(bytes).first(163), back));
    ASSERT_TRUE(BroadcastParams::Read(bytes, back));
    EXPECT_EQ(back.screenGroup, p.screenGroup);
    EXPECT_EQ(back.screenPort, 6054);
    EXPECT_EQ(back.tcpMode, 1u);
    EXPECT_EQ(back.source, p.source);

    // Broadcast mode sends every group to the broadcast address.
    EXPECT_EQ(ChannelPlan({0, true}).Group(11), 0xFFFFFFFFu);
}

TEST(FunctionRecordsTest, MonitorAndDeskRecords) {
    TeacherCoreSettings s;
    const ChannelPlan plan{0, false};
    const auto demo = BuildMonitorRecord(s, plan, "Tea", inet_addr("10.200.0.2"), true);
    EXPECT_EQ(Dotted(demo, 4), "225.2.1.111");
    EXPECT_EQ(U16(demo, 8), 5330);
    EXPECT_EQ(U32(demo, 56), 10u);
    EXPECT_EQ(U32(demo, 60), 75u);
    EXPECT_EQ(Dotted(demo, 68), "10.200.0.2");
    EXPECT_EQ(U16(demo, 88), 'T');
    EXPECT_EQ(U16(demo, 92), 'a');
    EXPECT_EQ(U16(demo, 94), 0);
    EXPECT_EQ(U32(demo, 600), 1u);
    const auto watch = BuildMonitorRecord(s, plan, std::string(400, 'n'), 0, false);
    EXPECT_EQ(U16(watch, 88 + 2 * 254), 'n');
    EXPECT_EQ(U16(watch, 88 + 2 * 255), 0);  // 256 units with the terminator
    EXPECT_EQ(U32(watch, 600), 0u);

    const auto on = BuildDeskDemoCommand(plan, inet_addr("10.200.0.2"), true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(on.data()), 4), "MVMD");
    EXPECT_EQ(U16(on, 12), 5036);
    EXPECT_EQ(U32(on, 18), 2u);
    EXPECT_EQ(Dotted(on, 22), "225.2.1.12");
    EXPECT_EQ(U32(on, 28), 5u);
    const auto off = BuildDeskDemoCommand(plan, inet_addr("10.200.0.2"), false);
    EXPECT_EQ(U32(off, 18), 0u);
    EXPECT_EQ(U32(off, 22), 0u);
}

TEST(FunctionRecordsTest, ChatLengthsStopAtTheFieldsLastUnit) {
    struct Row {
        const char* name;
        size_t units;
        bool terminated;
        uint32_t length;
    };
    const Row rows[] = {
        {"empty", 0, true, 19},          {"446 units", 446, true, 911},
        {"447 units", 447, true, 913},   {"whole buffer without terminator", 448, false, 913},
        {"longer text", 600, true, 913},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<unsigned short> text(row.units, 'q');
        if (row.terminated) text.push_back(0);
        const ChatCommand chat = BuildChatRecord(text);
        EXPECT_EQ(chat.length, row.length);
        EXPECT_EQ(U32(chat.record, 0), 5u);
        EXPECT_EQ(U16(chat.record, 4 + 2 * 447), 0);  // unit 447 is always 0
    }
}

TEST(FunctionRecordsTest, TerminateRecordAndFrameRates) {
    const auto r = BuildTerminateRecord(4242, 1);
    EXPECT_EQ(U32(r, 0), 4u);
    EXPECT_EQ(U32(r, 4), 0u);
    EXPECT_EQ(U32(r, 12), 4242u);
    EXPECT_EQ(U32(r, 16), 1u);
    EXPECT_EQ(FrameRateOfQuality(25), 20);
    EXPECT_EQ(FrameRateOfQuality(50), 16);
    EXPECT_EQ(FrameRateOfQuality(75), 10);
    EXPECT_EQ(FrameRateOfQuality(100), 10);
    EXPECT_EQ(FrameRateOfQuality(60), 0);
}

}  // namespace
