// The buffer queue: count limit, pooled capacities, size cap, order, Reset against Clear.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "Library/LibComm/OrvDynamicBuffer.h"

namespace {

class OrvDynamicBufferTest : public ::testing::Test {
protected:
    // Takes a block the way producers do and checks it is really writable.
    void* Take(int size, int& capacity) {
        void* block = queue.GetFreeBuffer(size, capacity);
        if (block != nullptr) std::memset(block, 0xA5, static_cast<size_t>(capacity));
        return block;
    }
    COrvDynamicBuffer queue;
    int capacity = -1;
};

TEST_F(OrvDynamicBufferTest, CountLimitBoundsAllocation) {
    EXPECT_EQ(nullptr, Take(10, capacity));  // fresh queue: limit 0
    queue.countLimit = 2;
    void* first = Take(10, capacity);
    void* second = Take(10, capacity);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, Take(10, capacity));
    EXPECT_EQ(2, queue.allocatedCount);
    queue.ReleaseBuffer(first, 10);
    EXPECT_EQ(first, Take(10, capacity));
    queue.ReleaseBuffer(first, 10);
    queue.ReleaseBuffer(second, 10);
}

TEST_F(OrvDynamicBufferTest, PooledBlockIsReusedOrReplacedBySize) {
    queue.countLimit = 1;
    void* block = Take(100, capacity);
    ASSERT_NE(nullptr, block);
    queue.ReleaseBuffer(block, capacity);

    block = Take(60, capacity);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(100, capacity);  // larger than asked
    queue.ReleaseBuffer(block, capacity);

    block = Take(200, capacity);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(200, capacity);
    EXPECT_EQ(1, queue.allocatedCount);
    queue.ReleaseBuffer(block, capacity);
}

TEST_F(OrvDynamicBufferTest, OversizedBlockBecomesEmptySlotUnderCap) {
    queue.countLimit = 1;
    queue.sizeCap = 1000;
    void* block = Take(1500, capacity);
    ASSERT_NE(nullptr, block);
    queue.ReleaseBuffer(block, capacity);  // freed; the slot still counts
    EXPECT_EQ(1, queue.allocatedCount);
    block = Take(10, capacity);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(10, capacity);
    EXPECT_EQ(1, queue.allocatedCount);
    queue.ReleaseBuffer(block, capacity);
}

TEST_F(OrvDynamicBufferTest, FilledBlocksComeOutInOrderWithTheirSizes) {
    queue.countLimit = 3;
    int size = -7;
    EXPECT_EQ(nullptr, queue.GetDataBuffer(size));
    EXPECT_EQ(-7, size);
    void* blocks[3];
    for (int i = 0; i < 3; ++i) {
        blocks[i] = Take(16 * (i + 1), capacity);
        ASSERT_NE(nullptr, blocks[i]);
        queue.PutDataBuffer(blocks[i], capacity);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i], queue.GetDataBuffer(size));
        EXPECT_EQ(16 * (i + 1), size);
        queue.ReleaseBuffer(blocks[i], size);
    }
    EXPECT_EQ(nullptr, queue.GetDataBuffer(size));
}

TEST_F(OrvDynamicBufferTest, ResetKeepsTheLimitClearDropsIt) {
    queue.countLimit = 2;
    void* queued = Take(8, capacity);
    queue.PutDataBuffer(queued, capacity);
    queue.ReleaseBuffer(Take(8, capacity), capacity);

    queue.Reset();  // frees both blocks; the limit stays
    EXPECT_EQ(0, queue.allocatedCount);
    EXPECT_EQ(2, queue.countLimit);
    int size = 0;
    EXPECT_EQ(nullptr, queue.GetDataBuffer(size));
    void* again = Take(8, capacity);
    ASSERT_NE(nullptr, again);
    queue.PutDataBuffer(again, capacity);

    queue.Clear();
    EXPECT_EQ(0, queue.countLimit);
    EXPECT_EQ(0, queue.allocatedCount);
    EXPECT_EQ(nullptr, Take(8, capacity));
}

TEST_F(OrvDynamicBufferTest, NonPositiveSizeIsRefusedWithoutTouchingThePool) {
    queue.countLimit = 1;
    capacity = 5;
    EXPECT_EQ(nullptr, Take(0, capacity));
    EXPECT_EQ(nullptr, Take(-1, capacity));
    EXPECT_EQ(nullptr, Take(INT_MIN, capacity));
    EXPECT_EQ(5, capacity);
    EXPECT_EQ(0, queue.allocatedCount);
    void* block = Take(4, capacity);
    ASSERT_NE(nullptr, block);
    queue.ReleaseBuffer(block, capacity);
}

}  // namespace
