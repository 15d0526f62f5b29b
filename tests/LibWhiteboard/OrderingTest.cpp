// Per-student ordering with lost-packet requests and renumbering, the finish-order release,
// the graph list and the sent-packet buffer.
#include <gtest/gtest.h>

#include <string>

#include "Library/LibWhiteboard/GraphList.h"
#include "Library/LibWhiteboard/ListFinishPackets.h"
#include "Library/LibWhiteboard/PacketListBuffer.h"
#include "Library/LibWhiteboard/StuPacketHandler.h"
#include "Library/LibWhiteboard/WhiteboardCommand.h"
#include "WhiteboardTestPackets.h"

using namespace wb;
using namespace wbtest;

namespace {

struct Recorder : CStuPacketHandler::ICallback {
    std::vector<ORVSB_PACKET> handed;
    std::vector<uint32_t> requests;
    void SendStudentPackets(std::span<const uint8_t> packet, uint32_t length,
                            uint32_t address) override {
        EXPECT_EQ(length, packet.size());
        EXPECT_EQ(address, kStudentA);
        ORVSB_PACKET h;
        ReadHeader(packet, h);
        handed.push_back(h);
    }
    void SendNeedLostPacketCmd(std::span<const uint8_t> command, uint32_t length,
                               uint32_t) override {
        ORVSB_CMD cmd;
        ASSERT_EQ(ParseCommand(command.first(length), cmd), CommandCheck::Ok);
        EXPECT_EQ(command.size(), 16u);
        EXPECT_EQ(GetWord(command, 12), 0u);  // the fourth word is zero
        requests.push_back(cmd.expectedPacketNo);
    }
    std::vector<uint32_t> HandedNumbers() const {
        std::vector<uint32_t> out;
        for (const auto& h : handed) out.push_back(h.nPacketNo);
        return out;
    }
};

class StuPacketHandlerTest : public ::testing::Test {
protected:
    void Feed(uint32_t packetNo) {
        const auto p = Point(packetNo);
        handler.AddPacket(p, static_cast<uint32_t>(p.size()));
    }
    void Feed(const std::vector<uint8_t>& p) {
        handler.AddPacket(p, static_cast<uint32_t>(p.size()));
    }

    CWhiteboardCounters classCounters;
    Recorder recorder;
    CStuPacketHandler handler{kStudentA, &recorder, &classCounters};
};

TEST_F(StuPacketHandlerTest, ArrivalTables) {
    const struct Row {
        const char* name;
        std::vector<uint32_t> arrivals;
        std::vector<uint32_t> handed;
        std::vector<uint32_t> requests;
        size_t pending;
    } rows[] = {
        {"in order", {0, 1, 2}, {0, 1, 2}, {}, 0},
        {"0, 2, 1", {0, 2, 1}, {0, 1, 2}, {1}, 0},
        {"3 twice before 0: 0 asked at each arrival", {3, 3}, {}, {0, 0}, 1},
        {"0 asked again until it comes", {2, 1, 0}, {0, 1, 2}, {0, 0}, 0},
        {"one request per gap", {0, 1, 2, 3, 4, 7, 8, 5, 9}, {0, 1, 2, 3, 4, 5}, {5, 6}, 3},
        {"old and repeated numbers dropped", {0, 1, 0, 1}, {0, 1}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        recorder = {};
        handler.ResetStuPacketHandle();
        for (uint32_t n : row.arrivals) Feed(n);
        EXPECT_EQ(recorder.HandedNumbers(), row.handed);
        EXPECT_EQ(recorder.requests, row.requests);
        EXPECT_EQ(handler.PendingCount(), row.pending);
    }
}

TEST_F(StuPacketHandlerTest, ClassNumberingGivesIdsAndFinishNumbersFromTheServersCounters) {
    classCounters = {10, 20};
    Feed(Begin(0));
    Feed(Point(1));
    Feed(Point(2, kFinish, 999));
    Feed(Begin(3));
    Feed(Point(4, kFinish));
    ASSERT_EQ(recorder.handed.size(), 5u);
    const uint32_t ids[] = {10, 10, 10, 11, 11};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(recorder.handed[i].nGraphID, ids[i]) << i;
    EXPECT_EQ(recorder.handed[2].nFinishNo, 20u);
    EXPECT_EQ(recorder.handed[4].nFinishNo, 21u);
    EXPECT_EQ(recorder.handed[1].nFinishNo, 0u);  // unfinished packets keep theirs
    EXPECT_EQ(classCounters.nGraphID, 12u);
    EXPECT_EQ(classCounters.nFinishNo, 22u);
}

TEST_F(StuPacketHandlerTest, OwnNumberingStartsAtZeroWhateverTheClassHolds) {
    classCounters = {50, 60};
    handler.SetOwnNumbering(true);
    Feed(Begin(0));
    Feed(Point(1, kFinish));
    Feed(Begin(2));
    Feed(Point(3, kFinish));
    ASSERT_EQ(recorder.handed.size(), 4u);
    EXPECT_EQ(recorder.handed[0].nGraphID, 0u);
    EXPECT_EQ(recorder.handed[1].nFinishNo, 0u);
    EXPECT_EQ(recorder.handed[2].nGraphID, 1u);
    EXPECT_EQ(recorder.handed[3].nFinishNo, 1u);
    EXPECT_EQ(classCounters.nGraphID, 50u);
    handler.ResetStuPacketHandle();  // own counters restart
    Feed(Begin(0));
    EXPECT_EQ(recorder.handed.back().nGraphID, 0u);
}

TEST_F(StuPacketHandlerTest, PendingPacketsAreCappedKeepingTheLowestNumbers) {
    const uint32_t cap = CStuPacketHandler::kMaxPending;
    for (uint32_t n = 2; n < cap + 12; ++n) Feed(n);
    EXPECT_EQ(handler.PendingCount(), cap);
    EXPECT_EQ(handler.Stats().overCap, 10u);
    Feed(1);  // lower than the highest pending: kept, the highest goes
    EXPECT_EQ(handler.PendingCount(), cap);
    Feed(0);
    EXPECT_EQ(recorder.handed.size(), cap + 1);
    EXPECT_EQ(handler.ExpectedPacketNo(), cap + 1);
    // The dropped numbers come again after the request and are handed on.
    for (uint32_t n = cap + 1; n < cap + 12; ++n) Feed(n);
    EXPECT_EQ(handler.ExpectedPacketNo(), cap + 12);
    EXPECT_EQ(handler.PendingCount(), 0u);
}

TEST_F(StuPacketHandlerTest, MalformedInputIsCountedNotRead) {
    auto p = Point(0);
    handler.AddPacket(std::span(p).first(40), 40);
    handler.AddPacket(p, 200);  // length above the bytes given
    PutWord(p, kOffPacketSize, 500);
    handler.AddPacket(p, static_cast<uint32_t>(p.size()));
    EXPECT_EQ(handler.Stats().malformed, 3u);
    EXPECT_TRUE(recorder.handed.empty());
}

struct Gate : CListFinishPackets::ICallback {
    bool ready = true;
    int asked = 0;
    bool IsNextPacketTobe(std::span<const uint8_t>) override {
        ++asked;
        return ready;
    }
};

std::vector<uint32_t> FinishNumbers(const std::vector<Packet_Info>& list) {
    std::vector<uint32_t> out;
    for (const auto& p : list) out.push_back(p.Word(kOffFinishNo));
    return out;
}

class ListFinishPacketsTest : public ::testing::Test {
protected:
    void SetUp() override { list.SetCallBack(&gate); }
    void Finished(uint32_t finishNo) { list.AddPacket(Point(0, kFinish, finishNo)); }
    Gate gate;
    CListFinishPackets list;
};

TEST_F(ListFinishPacketsTest, ReleasesInFinishOrder) {
    for (uint32_t f : {0u, 2u, 1u}) Finished(f);
    EXPECT_EQ(FinishNumbers(list.GetNeedDealPacketArray()), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(list.GetFinishNo(), 3u);
    Finished(1);  // passed: set aside
    Finished(4);
    Finished(4);                              // duplicate
    list.AddPacket(Point(0, kNotFinish, 3));  // not a finished packet: ignored
    EXPECT_EQ(FinishNumbers(list.GetDisCardPacketArray()), (std::vector<uint32_t>{1}));
    EXPECT_EQ(list.GetPendingCount(), 1u);
}

TEST_F(ListFinishPacketsTest, NotReadyGraphHoldsTheSequence) {
    gate.ready = false;
    Finished(0);
    Finished(1);
    EXPECT_EQ(list.GetNeedDealPacketCount(), 0u);
    EXPECT_EQ(list.GetFinishNo(), 0u);
    gate.ready = true;
    Finished(2);  // the next AddPacket deals again
    EXPECT_EQ(FinishNumbers(list.GetNeedDealPacketArray()), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(ListFinishPacketsTest, ReleaseReadyPacketsDealsWithoutANewPacket) {
    gate.ready = false;
    Finished(0);
    list.ReleaseReadyPackets();
    EXPECT_EQ(list.GetNeedDealPacketCount(), 0u);
    gate.ready = true;  // the graph's missing packets came
    list.ReleaseReadyPackets();
    EXPECT_EQ(FinishNumbers(list.GetNeedDealPacketArray()), (std::vector<uint32_t>{0}));
    const int asked = gate.asked;
    list.ReleaseReadyPackets();  // nothing pending: the gate is not asked
    EXPECT_EQ(gate.asked, asked);
}

TEST_F(ListFinishPacketsTest, SetFinishNoFiveReleasesAndDiscards) {
    for (uint32_t f : {3u, 5u, 6u, 8u}) Finished(f);
    const int askedBefore = gate.asked;
    list.SetFinishNo(5);
    EXPECT_EQ(gate.asked, askedBefore);  // the callback is not asked
    EXPECT_EQ(FinishNumbers(list.GetDisCardPacketArray()), (std::vector<uint32_t>{3}));
    EXPECT_EQ(FinishNumbers(list.GetNeedDealPacketArray()), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(list.GetFinishNo(), 7u);
    EXPECT_EQ(list.GetPendingCount(), 1u);
    list.ResetAll();
    EXPECT_EQ(
        list.GetPendingCount() + list.GetNeedDealPacketCount() + list.GetDisCardFinishPacketCount(),
        0u);
}

struct FakeItem {
    FakeItem(uint32_t graphId, uint32_t graphNo, int* counter)
        : id(graphId), no(graphNo), destroyed(counter) {}
    FakeItem(const FakeItem&) = delete;
    uint32_t id, no;
    CGSize size{};
    int* destroyed = nullptr;
    ~FakeItem() { ++*destroyed; }
    uint32_t GetGraphID() const { return id; }
    uint32_t GetGraphNo() const { return no; }
    void SetCanvasSize(CGSize s) { size = s; }
};

std::vector<uint32_t> Ids(const CGraphList<FakeItem>& list) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < list.GetGraphCount(); ++i)
        out.push_back(list.GetGraphByIndex(i)->GetGraphID());
    return out;
}

TEST(GraphList, InsertsInIdOrderAndRemovesDiscardedGraphs) {
    int destroyed = 0;
    CGraphList<FakeItem> list;
    for (uint32_t id : {5u, 1u, 3u, 9u, 4u})
        EXPECT_TRUE(list.InsertGraphItem(std::make_unique<FakeItem>(id, id + 100, &destroyed)));
    EXPECT_FALSE(list.InsertGraphItem(std::make_unique<FakeItem>(3, 0, &destroyed)));
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 3, 4, 5, 9}));
    EXPECT_EQ(destroyed, 1);  // the refused duplicate
    EXPECT_EQ(list.GetGraphItemByGraphNo(104)->GetGraphID(), 4u);

    std::vector<Packet_Info> discarded;
    for (uint32_t graph : {4u, 7u}) {
        auto p = Point(0, kFinish);
        PutWord(p, kOffGraphID, graph);
        discarded.emplace_back(p);
    }
    list.RemoveDiscardGraphItems(discarded);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 3, 5, 9}));
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(discarded.size(), 1u);
    EXPECT_EQ(discarded[0].Word(kOffGraphID), 7u);

    std::unique_ptr<FakeItem> taken = list.RemoveGraphItem(list.GetGraphItem(5));
    ASSERT_TRUE(taken);
    EXPECT_EQ(destroyed, 2);
    list.SetGraphItemsCanvasSize({800, 600});
    EXPECT_EQ(list.GetGraphItem(9)->size, (CGSize{800, 600}));
    list.FreeAllGraphItems();
    EXPECT_EQ(destroyed, 5);
}

TEST(PacketListBuffer, KeepsTheNewestUpToItsCapacity) {
    CPacketListBuffer buffer(3);
    CAutoLock lock(buffer.GetLock());
    for (uint32_t n = 0; n < 5; ++n) EXPECT_TRUE(buffer.AddPacket(Point(n)));
    ASSERT_EQ(buffer.Packets().size(), 3u);
    EXPECT_EQ(buffer.Packets().front().Word(kOffPacketNo), 2u);
    auto shortened = Point(9);
    shortened.resize(60);
    EXPECT_FALSE(buffer.AddPacket(shortened));
    EXPECT_EQ(buffer.Packets().back().Word(kOffPacketNo), 4u);
}

}  // namespace
