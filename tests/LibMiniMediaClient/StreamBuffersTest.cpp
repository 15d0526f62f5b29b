// The reassembly ring: writes past its capacity fold back, and wrapped reads come out whole.
#include <gtest/gtest.h>

#include <numeric>

#include "Library/LibMiniMediaClient/StreamBuffers.h"

namespace {

void Write(CRingTCPStreamBuffer& ring, const std::vector<uint8_t>& bytes) {
    uint8_t* at = ring.GetWritePointer(int(bytes.size()));
    ASSERT_NE(at, nullptr);
    std::copy(bytes.begin(), bytes.end(), at);
    ASSERT_TRUE(ring.Commit(int(bytes.size())));
}

TEST(RingBuffer, SixBytesFromPositionFiveComeOutInOnePiece) {
    CRingTCPStreamBuffer ring(8);
    Write(ring, {0, 0, 0, 0, 0, 1, 2});
    ASSERT_TRUE(ring.Consume(5));
    ASSERT_EQ(ring.ReadPosition(), 5);
    Write(ring, {3, 4, 5, 6});  // crosses the end: stored at 7 and 0..2
    EXPECT_EQ(ring.WritePosition(), 3);
    ASSERT_EQ(ring.GetDataLength(), 6);
    EXPECT_EQ(ring.GetFreeSpace(), 2);
    const uint8_t* data = ring.GetData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ring.GetData(7), nullptr);
    EXPECT_EQ(ring.GetWritePointer(3), nullptr);
    ASSERT_TRUE(ring.Consume(6));
    EXPECT_EQ(ring.ReadPosition(), 0);
    EXPECT_EQ(ring.WritePosition(), 0);
    EXPECT_FALSE(ring.Consume(1));
}

TEST(RingBuffer, LongStreamOfOddSizedMessagesSurvivesManyWraps) {
    CRingTCPStreamBuffer ring(64);
    uint8_t next = 0;
    uint8_t expected = 0;
    for (int round = 0; round < 500; ++round) {
        const int size = 1 + round % 23;
        std::vector<uint8_t> chunk(static_cast<size_t>(size));
        for (auto& b : chunk) b = next++;
        Write(ring, chunk);
        const int take = ring.GetDataLength() > 30 ? 17 + round % 13 : 0;
        if (take == 0) continue;
        const uint8_t* data = ring.GetData(take);
        ASSERT_NE(data, nullptr);
        for (int i = 0; i < take; ++i) ASSERT_EQ(data[i], expected++) << "round " << round;
        ASSERT_TRUE(ring.Consume(take));
    }
}

TEST(SimpleBuffer, ConsumeAndCommitRespectBounds) {
    CSimpleTCPStreamBuffer buffer(4);
    EXPECT_FALSE(buffer.Commit(5));
    EXPECT_TRUE(buffer.Commit(3));
    EXPECT_EQ(buffer.GetData(4), nullptr);
    EXPECT_TRUE(buffer.Consume(3));
    EXPECT_EQ(buffer.GetFreeSpace(), 4);  // emptied: both positions back to 0
}

}  // namespace
