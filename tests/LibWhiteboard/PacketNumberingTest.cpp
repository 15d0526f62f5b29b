// Numbering of a sender's packets as they leave, and the session stamp formula.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <vector>

#include "Library/LibWhiteboard/PacketNumbering.h"
#include "tests/LibWhiteboard/WhiteboardTestPackets.h"

namespace {

using namespace wb;

struct Step {
    const char* name;
    uint32_t kind;
    uint32_t type;  // in a thumbnail, the PNG length
    int32_t numbered;
    uint32_t packetNo;  // given when numbered, else expected
    uint32_t order;     // likewise; for a packet that takes no order, the word stays as given
};

std::vector<uint8_t> Packet(const Step& step) {
    ORVSB_PACKET h;
    h.dwKind = step.kind;
    h.dwType = step.type;
    h.bNumbered = step.numbered;
    if (step.numbered == 1) {
        h.nPacketNo = step.packetNo;
        h.nPacketOrder = step.order;
    }
    return MakePacket(h, {}, 8);
}

TEST(PacketNumbering, CountersFollowTheSendersPacketsAndGraphs) {
    const Step steps[] = {
        {"begin starts a graph", PT_GRAPH, DATA_BEGIN, 0, 0, 0},
        {"point", PT_GRAPH, DATA_MIDDLE, 0, 1, 1},
        {"colour", PT_GRAPH, ORVSB_SETCLR_PACKET, 0, 2, 2},
        {"canvas option takes a number, no order", PT_OPTION, ORVSB_SETBKCLR_PACKET, 0, 3, 0},
        {"thumbnail whose length reads like a begin", PT_THUMBNAIL, DATA_BEGIN, 0, 4, 0},
        {"graph goes on", PT_GRAPH, DATA_MIDDLE, 0, 5, 3},
        {"relayed student packet keeps its numbers", PT_GRAPH, DATA_BEGIN, 1, 77, 9},
        {"graph still goes on", PT_GRAPH, ORVSB_FINISH_PACKET, 0, 6, 4},
        {"inserted picture starts a graph", PT_GRAPH, ORVSB_INSERTPIC_PACKET, 0, 7, 0},
        {"old picture type starts a graph", PT_GRAPH, ORVSB_INSERTPIC_PACKET_OLD, 0, 8, 0},
        {"background picture starts a graph", PT_GRAPH, ORVSB_SETBKPIC_PACKET, 0, 9, 0},
        {"fill text", PT_GRAPH, ORVSB_FILLTEXT_PACKET, 0, 10, 1},
        {"background colour starts a graph", PT_GRAPH, ORVSB_SETBKCLR_PACKET, 0, 11, 0},
        {"flood-fill bitmap", PT_GRAPH, ORVSB_FLOODFILL_BMP_PACKET, 0, 12, 1},
    };
    CPacketNumbering numbering;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<uint8_t> packet = Packet(step);
        ASSERT_TRUE(numbering.Number(packet));
        const ORVSB_PACKET h = wbtest::HeaderOf(packet);
        EXPECT_EQ(h.nPacketNo, step.packetNo);
        EXPECT_EQ(h.nPacketOrder, step.order);
        EXPECT_EQ(h.bNumbered, 1);
        EXPECT_EQ(h.dwType, step.type);
    }
    EXPECT_EQ(numbering.NextPacketNo(), 13u);

    std::vector<uint8_t> shortBytes(kHeaderSize - 1, 0);
    EXPECT_FALSE(numbering.Number(shortBytes));
    EXPECT_EQ(shortBytes, std::vector<uint8_t>(kHeaderSize - 1, 0));

    numbering.Reset();  // a new session counts from 0 again, order included
    std::vector<uint8_t> point = Packet({"", PT_GRAPH, DATA_MIDDLE, 0, 0, 0});
    ASSERT_TRUE(numbering.Number(point));
    EXPECT_EQ(wbtest::HeaderOf(point).nPacketNo, 0u);
    EXPECT_EQ(wbtest::HeaderOf(point).nPacketOrder, 0u);
}

TEST(SessionStamp, WallClockMillisecondsTruncatedTo32Bits) {
    struct Row {
        uint64_t seconds;
        uint32_t microseconds;
        uint32_t stamp;
    } rows[] = {
        {0, 0, 0},
        {1, 999, 1000},
        {1, 999999, 1999},
        {4294967, 295999, 4294967295u},
        {4294967, 296000, 0},               // wraps
        {1765000000, 123456, 4063408763u},  // 1765000000123 mod 2^32
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SessionStamp(row.seconds, row.microseconds), row.stamp)
            << row.seconds << "." << row.microseconds;
    }
    timeval before{};
    gettimeofday(&before, nullptr);
    const uint32_t now = SessionStampNow();
    const uint32_t from = SessionStamp(before.tv_sec, static_cast<uint32_t>(before.tv_usec));
    EXPECT_LT(now - from, 5000u);  // a wall-clock reading, not time since boot
}

TEST(SessionStamp, ANewSessionNeverKeepsTheCurrentStamp) {
    struct Row {
        uint32_t now, current, stamp;
    } rows[] = {
        {1000, 999, 1000},
        {999, 1000, 999},               // the wall clock stepped back
        {1000, 1000, 1001},             // stopped within the millisecond it started
        {4294967295u, 4294967295u, 0},  // wraps
    };
    for (const auto& row : rows)
        EXPECT_EQ(NewSessionStamp(row.now, row.current), row.stamp)
            << row.now << " " << row.current;
}

}  // namespace
