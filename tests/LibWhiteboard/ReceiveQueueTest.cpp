// The teacher's receive queue on the virtual clock: own finished graphs come back after the
// echo delay without holding up the receiver, relayed frames keep arrival order behind them
// and are delivered at once with nothing ahead, and a receiver facing a full queue resumes as
// soon as the main queue delivers.
#include <gtest/gtest.h>

#include <thread>

#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardReceiveQueue.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "WhiteboardTestPackets.h"

using namespace wb;
using namespace wbtest;

namespace receive_queue_test {

constexpr uint32_t kTeacher = 0x0100C80A;

std::vector<uint8_t> From(uint32_t address, uint32_t packetNo, Finish finish) {
    ORVSB_PACKET h = Header(packetNo, finish, packetNo);
    h.dwIpAddress = address;
    return MakeMiddle(h, WbMiddle{{1, 2}, 5});
}

std::vector<uint8_t> BundleOf(const std::vector<std::vector<uint8_t>>& packets) {
    std::vector<std::span<const uint8_t>> views(packets.begin(), packets.end());
    return MakeBundle(WbBundleHeader{}, views);
}

class ReceiveQueueTest : public fnd::test::MainLoopTest {
protected:
    std::vector<uint32_t> delivered;  // nPacketNo in delivery order
    CWhiteboardReceiveQueue queue{[this](std::span<const uint8_t> frame) {
        delivered.push_back(GetWord(frame, kOffPacketNo));
    }};
};

TEST_F(ReceiveQueueTest, OwnFinishedGraphsArriveAfterTheEchoDelayAndRelayedFramesKeepOrder) {
    queue.OnOwnBundle(BundleOf({From(kTeacher, 1, kFinish), From(kTeacher, 2, kNotFinish),
                                From(kStudentA, 3, kFinish), From(kTeacher, 4, kFinish)}),
                      kTeacher);
    queue.Put(From(kStudentA, 5, kNotFinish));  // due now, but behind the held frames
    runUntilIdle();
    EXPECT_TRUE(delivered.empty());
    advance(0.099);
    EXPECT_TRUE(delivered.empty());
    advance(0.001);
    EXPECT_EQ(delivered, (std::vector<uint32_t>{1, 4, 5}));

    // Nothing ahead: a relayed frame is delivered in the turn it came, before any timer.
    queue.Put(From(kStudentA, 6, kNotFinish));
    EXPECT_EQ(delivered.back(), 6u);
    // One the caller hands on while sending waits for a later turn.
    queue.PutLater(From(kTeacher, 7, kFinish));
    EXPECT_EQ(delivered.back(), 6u);
    runUntilIdle();
    EXPECT_EQ(delivered.back(), 7u);

    const std::vector<uint8_t> notABundle(40, 0x11);
    queue.OnOwnBundle(notABundle, kTeacher);
    EXPECT_EQ(queue.Stats().badBundles, 1u);
    EXPECT_EQ(queue.Stats().ownFrames, 2u);
}

TEST_F(ReceiveQueueTest, AReceiverFacingAFullQueueResumesWhenTheMainQueueDelivers) {
    const uint32_t count = CWhiteboardReceiveQueue::kQueueBuffers + 1;
    std::vector<std::vector<uint8_t>> packets;
    for (uint32_t i = 0; i < count; ++i) packets.push_back(From(kTeacher, i, kFinish));
    const std::vector<uint8_t> bundle = BundleOf(packets);
    std::thread receiver([&] { queue.OnOwnBundle(bundle, kTeacher); });
    ASSERT_TRUE(waitFor([&] { return queue.QueuedCount() == count - 1; }));
    advance(0.1);
    receiver.join();
    advance(0.1);
    ASSERT_EQ(delivered.size(), count);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(delivered[i], i);

    // A full queue never blocks the main thread: a relayed frame delivers the backlog first,
    // then itself.
    for (uint32_t i = 0; i < CWhiteboardReceiveQueue::kQueueBuffers; ++i)
        queue.OnOwnBundle(BundleOf({From(kTeacher, 1000 + i, kFinish)}), kTeacher);
    queue.Put(From(kStudentA, 5000, kNotFinish));
    EXPECT_EQ(delivered.size(), count + CWhiteboardReceiveQueue::kQueueBuffers + 1);
    EXPECT_EQ(delivered.back(), 5000u);
}

TEST_F(ReceiveQueueTest, CloseReleasesABlockedReceiver) {
    std::vector<std::vector<uint8_t>> packets;
    for (uint32_t i = 0; i <= CWhiteboardReceiveQueue::kQueueBuffers; ++i)
        packets.push_back(From(kTeacher, i, kFinish));
    const std::vector<uint8_t> bundle = BundleOf(packets);
    std::thread receiver([&] { queue.OnOwnBundle(bundle, kTeacher); });
    ASSERT_TRUE(
        waitFor([&] { return queue.QueuedCount() == CWhiteboardReceiveQueue::kQueueBuffers; }));
    queue.Close();
    receiver.join();
    queue.Clear();
    EXPECT_EQ(queue.QueuedCount(), 0u);
}

}  // namespace receive_queue_test
