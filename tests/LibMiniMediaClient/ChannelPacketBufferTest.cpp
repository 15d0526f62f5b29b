// The channel packet store: where a new reader starts, how a slow reader skips what was
// overwritten, the usage figure, and channel life by reference count.
#include <gtest/gtest.h>

#include "Library/LibMiniMediaClient/ChannelPacketBuffer.h"

namespace {

constexpr uint32_t kChannel = 10;
constexpr int64_t kLocal = 1;
constexpr int64_t kRemoteA = 2;
constexpr int64_t kRemoteB = 3;
enum Locality : bool { kRemote = false, kIsLocal = true };

uint32_t PayloadWord(const CChannelPacketItem* item) {
    const uint8_t* p = item->Message() + 16;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class ChannelStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.AddChannel(kChannel)); }
    void Put(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t word = next++;
            ASSERT_EQ(server.PutChannelPacket(kChannel, &word, sizeof word), 0u);
        }
    }
    // The payload word of the packet a task takes next, or -1 when none.
    int64_t Take(int64_t task, Locality local = kRemote) {
        CChannelPacketItem* item = server.GetChannelPacket(kChannel, task, local);
        if (item == nullptr) return -1;
        const int64_t word = PayloadWord(item);
        item->Release();
        return word;
    }
    CChannelPacketServer server;
    uint32_t next = 0;
};

TEST_F(ChannelStore, PacketIsPreparedAsAWholeCpktMessage) {
    const uint8_t data[3] = {7, 8, 9};
    ASSERT_EQ(server.PutChannelPacket(kChannel, data, 3), 0u);
    CChannelPacketItem* item = server.GetChannelPacket(kChannel, kRemoteA, false);
    ASSERT_NE(item, nullptr);
    const std::vector<uint8_t> expected = umsp::BuildChannelPacket(kChannel, data);
    EXPECT_EQ(std::vector<uint8_t>(item->Message(), item->Message() + item->MessageSize()),
              expected);
    item->Release();
}

TEST_F(ChannelStore, NewReaderStartsAtTheNewestPacket) {
    Put(100);
    EXPECT_EQ(Take(kRemoteA), 99);
    EXPECT_EQ(Take(kRemoteA), -1);
    Put(2);
    EXPECT_EQ(Take(kRemoteA), 100);
    EXPECT_EQ(Take(kRemoteA), 101);
}

TEST_F(ChannelStore, SlowReaderSkipsOverwrittenPackets) {
    EXPECT_EQ(Take(kRemoteA), -1);  // first asked while empty: reads from sequence 0
    Put(CChannelPacketBuffer::kMaxPackets + 1);
    EXPECT_EQ(Take(kRemoteA), 1);  // packet 0 was dropped to make room
    EXPECT_EQ(Take(kRemoteA), 2);
}

TEST_F(ChannelStore, UsageLeavesOutTheLocalViewer) {
    Put(4);
    EXPECT_EQ(Take(kLocal, kIsLocal), 3);
    EXPECT_EQ(Take(kRemoteA), 3);  // at the newest: counts 0
    EXPECT_EQ(Take(kRemoteB), 3);
    // Pull B back to "nothing read" by letting it fall off the ring.
    Put(CChannelPacketBuffer::kMaxPackets);
    EXPECT_EQ(server.GetMaxBufferUsage(), 100.0f);  // both remotes behind everything held
    while (Take(kRemoteA) >= 0) {
    }
    EXPECT_EQ(server.GetMaxBufferUsage(), 50.0f);  // A has read all, B nothing: local ignored
}

TEST_F(ChannelStore, ChannelLivesWhileAnyConnectionHoldsIt) {
    ASSERT_TRUE(server.AddChannel(kChannel));  // a second connection
    EXPECT_EQ(server.PutChannelPacket(11, "x", 1), CChannelPacketServer::kNoChannel);
    Put(5);
    server.RemoveChannel(kChannel, kRemoteA);
    EXPECT_EQ(server.GetChannelCount(), 1u);
    server.RemoveChannel(kChannel, kRemoteB);
    EXPECT_EQ(server.GetChannelCount(), 0u);
    EXPECT_EQ(server.PutChannelPacket(kChannel, "x", 1), CChannelPacketServer::kNoChannel);
    ASSERT_TRUE(server.AddChannel(kChannel));  // starts over empty, at sequence 0
    EXPECT_EQ(Take(kRemoteA), -1);
    Put(1);
    EXPECT_EQ(Take(kRemoteA), 5);
}

TEST_F(ChannelStore, OversizedPacketIsRefusedAndItemsAreRecycled) {
    std::vector<uint8_t> big(umsp::kMaxChannelPayload + 1);
    EXPECT_EQ(server.PutChannelPacket(kChannel, big.data(), uint32_t(big.size())),
              CChannelPacketServer::kNoMemory);
    Put(3 * CChannelPacketBuffer::kMaxPackets);
    CChannelPacketItem* item = server.GetChannelPacket(kChannel, kRemoteA, false);
    ASSERT_NE(item, nullptr);
    item->Release();
    // The ring never needs more items than it holds plus those out with readers.
    CChannelPacketBuffer probe(1);
    ASSERT_TRUE(probe.Create(4));
    for (uint32_t i = 0; i < 100; ++i) probe.PutChannelPacket(&i, sizeof i);
    EXPECT_LE(probe.GetAllocatedCount(), 5);
}

}  // namespace
