// The teacher's send queue: numbering as packets leave, spare points dropped only when more
// packets wait, a full queue sent at once on the caller with nothing lost, and the send
// thread's wake-up and prompt stop.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Library/LibWhiteboard/TeacherGraphIds.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardSendQueue.h"
#include "WhiteboardTestPackets.h"

using namespace wb;
using namespace wbtest;

namespace send_queue_test {

constexpr uint32_t kTeacher = 0x0100C80A;
constexpr uint32_t kStamp = 0x5EED0001;

enum Spare : int32_t { kNotSpare = 0, kSpare = 1 };

// Keeps every frame handed to the reliable multicast.
class RecordingRmSender final : public IReliableMulticastSender {
public:
    void Release() override {}
    bool JoinSession(const char*, const char*, uint16_t, float, float, int, int, float, uint16_t,
                     uint16_t, int) override {
        return true;
    }
    void LeaveSession() override {}
    bool SendPayload(const void*, uint16_t, uint32_t, int, int, int) override { return true; }
    bool SendFrame(const void* data, uint32_t length, uint32_t, int) override {
        std::lock_guard<std::mutex> lock(mutex);
        const auto* bytes = static_cast<const uint8_t*>(data);
        frames.emplace_back(bytes, bytes + length);
        changed.notify_all();
        return true;
    }
    uint32_t GetSentPacketCount() override { return 0; }
    double GetSentBytes() override { return 0; }
    void SetRepairCallback(IRepairCallback*) override {}

    std::vector<ORVSB_PACKET> Packets(size_t frame, WbBundleHeader* header = nullptr) {
        std::lock_guard<std::mutex> lock(mutex);
        WbBundleView view;
        EXPECT_EQ(ParseBundle(frames.at(frame), view), BundleCheck::Ok);
        if (header) *header = view.header;
        std::vector<ORVSB_PACKET> out;
        for (auto p : view.packets) out.push_back(HeaderOf({p.begin(), p.end()}));
        return out;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<uint8_t>> frames;
};

// One of the teacher's own packets, not yet numbered.
std::vector<uint8_t> Own(uint32_t type, Spare spare = kNotSpare,
                         uint32_t canvas = ORV_CANVAS_ID_CODRAW) {
    ORVSB_PACKET h = Header(0, kNotFinish, 0, canvas);
    h.dwIpAddress = kTeacher;
    h.bNumbered = 0;
    h.bSparePoint = spare;
    if (type == DATA_BEGIN) {
        WbBegin b;
        b.graphType = 1;
        b.action = 1;
        return MakeBegin(h, b);
    }
    return MakeMiddle(h, WbMiddle{{1, 2}, 5});
}

class SendQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue.SetSender(&sender);
        queue.SetSessionStamp(kStamp);
        queue.SetSelfPacketSink([this](std::span<const uint8_t> p) {
            echoed.push_back(HeaderOf({p.begin(), p.end()}));
        });
    }

    RecordingRmSender sender;
    CWhiteboardSendQueue queue;
    std::vector<ORVSB_PACKET> echoed;
};

TEST_F(SendQueueTest, NumbersAsPacketsLeaveAndDropsOnlySparePointsWithPacketsBehind) {
    // A student's relayed packet is already numbered: it keeps its numbers, even as a spare.
    std::vector<uint8_t> relayed = Point(77);
    PutWord(relayed, kOffSparePoint, 1);
    for (const auto& p : {Own(DATA_BEGIN), Own(DATA_MIDDLE, kSpare), Own(DATA_MIDDLE, kSpare),
                          Own(DATA_MIDDLE), relayed, Own(DATA_MIDDLE, kSpare)})
        ASSERT_TRUE(queue.Enqueue(p));
    queue.SendQueued();

    ASSERT_EQ(sender.frames.size(), 1u);
    WbBundleHeader header;
    const auto sent = sender.Packets(0, &header);
    EXPECT_EQ(header.sessionStamp, kStamp);
    EXPECT_EQ(header.route, kRouteTeacher);
    EXPECT_EQ(header.kind, kBundleKindClass);
    struct Row {
        uint32_t ip, no, order, spare;
    };
    const Row expected[] = {
        {kTeacher, 0, 0, 0}, {kTeacher, 1, 1, 0}, {kStudentA, 77, 0, 1}, {kTeacher, 2, 2, 0}};
    ASSERT_EQ(sent.size(), std::size(expected));
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].dwIpAddress, expected[i].ip);
        EXPECT_EQ(sent[i].nPacketNo, expected[i].no);
        EXPECT_EQ(sent[i].nPacketOrder, expected[i].order);
        EXPECT_EQ(uint32_t(sent[i].bSparePoint), expected[i].spare);
        EXPECT_EQ(sent[i].bNumbered, 1);
    }
    EXPECT_EQ(queue.Stats().sparePointsDropped, 2u);
    // Only the teacher's own graphics packets come back, numbered.
    ASSERT_EQ(echoed.size(), 3u);
    EXPECT_EQ(echoed[2].nPacketNo, 2u);

    // The numbering runs on across bundles; the kind follows the first packet's canvas.
    queue.Enqueue(Own(DATA_MIDDLE, kNotSpare, ORV_CANVAS_ID_COMMENT));
    queue.SendQueued();
    const auto next = sender.Packets(1, &header);
    EXPECT_EQ(header.kind, kBundleKindIndividual);
    EXPECT_EQ(next.at(0).nPacketNo, 3u);
    queue.SendQueued();  // nothing queued: no empty bundle
    EXPECT_EQ(sender.frames.size(), 2u);
}

TEST_F(SendQueueTest, AFullQueueIsSentAtOnceOnTheCallerWithNothingLost) {
    const int total = CWhiteboardSendQueue::kQueueBuffers + 1;
    for (int i = 0; i < total; ++i) ASSERT_TRUE(queue.Enqueue(Own(DATA_MIDDLE, kSpare)));

    // The overflowing packet took the backlog with it: one bundle, every packet, in order;
    // the last one is the only spare point with nothing behind it.
    ASSERT_EQ(sender.frames.size(), 1u);
    const auto sent = sender.Packets(0);
    EXPECT_EQ(queue.Stats().fullQueueFlushes, 1u);
    EXPECT_EQ(queue.QueuedCount(), 0u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queue.Stats().sparePointsDropped, uint64_t(total - 1));

    sender.frames.clear();
    for (int i = 0; i < total; ++i) ASSERT_TRUE(queue.Enqueue(Own(DATA_MIDDLE)));
    const auto all = sender.Packets(0);
    ASSERT_EQ(all.size(), size_t(total));
    for (int i = 0; i < total; ++i) EXPECT_EQ(all[i].nPacketNo, uint32_t(i + 1));
}

TEST_F(SendQueueTest, RefusesBytesThatDoNotHoldTheirPacket) {
    std::vector<uint8_t> cut = Own(DATA_MIDDLE);
    cut.resize(cut.size() - 1);
    const std::vector<uint8_t> tiny(10, 0);
    EXPECT_FALSE(queue.Enqueue(cut));
    EXPECT_FALSE(queue.Enqueue(tiny));
    EXPECT_EQ(queue.Stats().malformed, 2u);
    EXPECT_EQ(queue.QueuedCount(), 0u);
}

TEST_F(SendQueueTest, TheSendThreadWakesOnAPacketAndStopsPromptlyUnderLoad) {
    ASSERT_TRUE(queue.StartThread(kTeacher));
    queue.Enqueue(Own(DATA_BEGIN));
    {
        std::unique_lock<std::mutex> lock(sender.mutex);
        ASSERT_TRUE(sender.changed.wait_for(lock, std::chrono::seconds(5),
                                            [&] { return !sender.frames.empty(); }));
    }
    for (int i = 0; i < 300; ++i) queue.Enqueue(Own(DATA_MIDDLE));
    const auto before = std::chrono::steady_clock::now();
    queue.StopThread();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_FALSE(queue.ThreadRunning());
}

TEST(TeacherGraphIdsTest, ClassAndCommentGraphsAreCountedApart) {
    CTeacherGraphIds ids;
    struct Row {
        const char* name;
        uint32_t type;
        Finish finish;
        uint32_t state;
        uint32_t graphId, finishNo;
    };
    const Row rows[] = {
        {"first class graph", DATA_BEGIN, kNotFinish, 1, 0, 0},
        {"its points", DATA_MIDDLE, kNotFinish, 1, 0, 0},
        {"its last point", DATA_MIDDLE, kFinish, 1, 0, 0},
        {"second class graph", DATA_BEGIN, kNotFinish, 1, 1, 0},
        {"comment graph", DATA_BEGIN, kNotFinish, 10, 0, 0},
        {"comment finish", DATA_MIDDLE, kFinish, 10, 0, 0},
        {"class finish after comment", DATA_MIDDLE, kFinish, 8, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> p = Own(row.type);
        PutWord(p, kOffIpAddress, 0);
        PutWord(p, kOffFinish, row.finish);
        ASSERT_TRUE(ids.Assign(p, kTeacher, row.state));
        EXPECT_EQ(GetWord(p, kOffIpAddress), kTeacher);
        EXPECT_EQ(GetWord(p, kOffGraphID), row.graphId);
        if (row.finish) EXPECT_EQ(GetWord(p, kOffFinishNo), row.finishNo);
    }
    // A relayed, numbered packet keeps the student's address and the numbers it was given.
    std::vector<uint8_t> relayed = Point(5, kFinish, 42);
    ASSERT_TRUE(ids.Assign(relayed, kTeacher, 1));
    EXPECT_EQ(HeaderOf(relayed), HeaderOf(Point(5, kFinish, 42)));
    const std::vector<uint8_t> tooShort(20, 0);
    std::vector<uint8_t> copy = tooShort;
    EXPECT_FALSE(ids.Assign(copy, kTeacher, 1));
    EXPECT_EQ(copy, tooShort);
}

}  // namespace send_queue_test
