#include <gtest/gtest.h>

#include <vector>

#include "Library/LibDeskMonitor/ScreenPacketQueue.h"

namespace {

struct Seen {
    std::vector<int> lengths;  // -1: a loss
    void operator()(const ScreenPacket* packet) {
        lengths.push_back(packet != nullptr ? packet->length : -1);
    }
};

TEST(ScreenPacketQueue, DrainsInArrivalOrderWithLossesBetween) {
    CScreenPacketQueue queue;
    std::atomic<bool> running{true};
    const std::vector<uint8_t> bytes(ScreenPacket::kCapacity, 1);
    EXPECT_TRUE(queue.Put({bytes.data(), 12}, true, false));
    queue.PutLoss();
    EXPECT_TRUE(queue.Put(bytes, false, true));
    EXPECT_TRUE(queue.Wait(std::chrono::milliseconds(0)));
    Seen seen;
    queue.Drain(std::ref(seen), running);
    EXPECT_EQ(seen.lengths, (std::vector<int>{12, -1, 1600}));
    EXPECT_FALSE(queue.Wait(std::chrono::milliseconds(0)));
    EXPECT_EQ(queue.Allocated(), 2u);
}

// Packets longer than a buffer used to be copied past its end.
TEST(ScreenPacketQueue, RefusesOversizedPacketsAndCapsThePool) {
    CScreenPacketQueue queue;
    const std::vector<uint8_t> bytes(ScreenPacket::kCapacity + 1, 1);
    EXPECT_FALSE(queue.Put(bytes, false, false));
    EXPECT_EQ(queue.GetDrops().oversized.load(), 1u);
    for (size_t i = 0; i < CScreenPacketQueue::kMaxBuffers; ++i) {
        ASSERT_TRUE(queue.Put({bytes.data(), 4}, false, false));
    }
    EXPECT_FALSE(queue.Put({bytes.data(), 4}, false, false));
    EXPECT_EQ(queue.GetDrops().noBuffer.load(), 1u);
    queue.PutLoss();
    // Recycling returns every buffer; the loss marker is not one of them.
    queue.Recycle();
    for (size_t i = 0; i < CScreenPacketQueue::kMaxBuffers; ++i) {
        ASSERT_TRUE(queue.Put({bytes.data(), 4}, false, false));
    }
    EXPECT_EQ(queue.Allocated(), CScreenPacketQueue::kMaxBuffers);
}

TEST(ScreenPacketQueue, DrainStopsWhenToldAndWakeEndsAWait) {
    CScreenPacketQueue queue;
    std::atomic<bool> running{true};
    const uint8_t byte = 0;
    queue.Put({&byte, 1}, false, false);
    queue.Put({&byte, 1}, false, false);
    int handled = 0;
    queue.Drain(
        [&](const ScreenPacket*) {
            ++handled;
            running = false;
        },
        running);
    EXPECT_EQ(handled, 1);
    queue.Recycle();
    queue.Wake();
    EXPECT_TRUE(queue.Wait(std::chrono::milliseconds(0)));
}

}  // namespace
