// The receiver's frame queue: payloads become whole blocks in order, buffers given back are
// assembled into again, a block cut by a loss becomes a loss notice (padding does not), and a
// full queue holds the receive thread back until the worker takes a block or the owner stops.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Library/LibFileCollect/CastFrameQueue.h"
#include "Library/LibFileCollect/FileCastBlocks.h"

using namespace filecast;

namespace {

constexpr uint16_t kPayload = 100;
enum Cut { kWhole, kWithoutEnd };

struct Owner : CCastFrameQueue::IOwner {
    void OnFrameQueued() override { ++queued; }
    void OnNewSession() override { ++sessions; }
    std::atomic<int> queued{0};
    std::atomic<int> sessions{0};
};

// A frame of `size` bytes whose first word is the session id and the rest a count.
std::vector<uint8_t> Frame(uint32_t session, size_t size) {
    std::vector<uint8_t> frame(size);
    for (size_t i = 0; i < size; ++i) frame[i] = static_cast<uint8_t>(i * 7 + session);
    for (size_t i = 0; i < 4 && i < size; ++i) frame[i] = static_cast<uint8_t>(session >> (8 * i));
    return frame;
}

std::vector<uint8_t> Bytes(const CCastFrameQueue::Entry& entry) {
    const auto bytes = entry.Bytes();
    return {bytes.begin(), bytes.end()};
}

void Feed(CCastFrameQueue& queue, const std::vector<uint8_t>& frame, Cut cut = kWhole) {
    for (size_t at = 0; at < frame.size(); at += kPayload) {
        const size_t length = std::min<size_t>(kPayload, frame.size() - at);
        const bool last = at + length == frame.size();
        if (last && cut == kWithoutEnd) return;
        queue.OnPayload(frame.data() + at, static_cast<uint16_t>(length), 0, at == 0, last);
    }
}

TEST(CastFrameQueueTest, JoinsBlocksInOrderAndAssemblesIntoReturnedBuffers) {
    Owner owner;
    CCastFrameQueue queue(owner, 8, 1 << 20);
    const auto a = Frame(5, 1000), b = Frame(5, 950), c = Frame(5, 40);
    Feed(queue, a);
    Feed(queue, b);
    EXPECT_EQ(owner.queued, 2);
    CCastFrameQueue::Entry entry;
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_EQ(Bytes(entry), a);
    const uint8_t* reused = entry.Bytes().data();
    queue.GiveBack(std::move(entry.buffer));
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_EQ(Bytes(entry), b);
    Feed(queue, c);
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_EQ(Bytes(entry), c);
    EXPECT_EQ(entry.Bytes().data(), reused);  // no new buffer on the receive thread
    EXPECT_FALSE(queue.Take(entry));
}

TEST(CastFrameQueueTest, LossesCutBlocksIntoNoticesButNotPadding) {
    Owner owner;
    CCastFrameQueue queue(owner, 8, 1 << 20);
    Feed(queue, Frame(5, 500), kWithoutEnd);
    queue.OnPayloadLost(1, 2, 0);             // the block in progress cannot complete
    Feed(queue, Frame(0, 500), kWithoutEnd);  // padding of session 0
    queue.OnPayloadLost(1, 3, 0);
    const auto tail = Frame(5, 300);
    queue.OnPayload(tail.data() + 100, 100, 0, 0, 1);  // the end of a block whose start was lost
    Feed(queue, Frame(5, 400), kWithoutEnd);
    Feed(queue, Frame(5, 200));  // a new start abandons the unfinished block
    CCastFrameQueue::Entry entry;
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_TRUE(entry.lost);
    const auto start = Frame(5, 500);  // the notice tells which block went
    EXPECT_EQ(entry.lostHead, std::vector<uint8_t>(start.begin(), start.begin() + 16));
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_TRUE(entry.lost);
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_FALSE(entry.lost);
    EXPECT_EQ(Bytes(entry), Frame(5, 200));
    EXPECT_FALSE(queue.Take(entry));
}

TEST(CastFrameQueueTest, OversizedBlockIsDroppedAndCounted) {
    Owner owner;
    CCastFrameQueue queue(owner, 8, 450);
    Feed(queue, Frame(5, 451));
    Feed(queue, Frame(5, 450));
    CCastFrameQueue::Entry entry;
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_TRUE(entry.lost);
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_EQ(entry.length, 450u);
    EXPECT_EQ(queue.OversizedFrames(), 1u);
}

TEST(CastFrameQueueTest, NewSessionDropsQueuedBlocksAndTellsTheOwner) {
    Owner owner;
    CCastFrameQueue queue(owner, 8, 1 << 20);
    Feed(queue, Frame(5, 300));
    Feed(queue, Frame(5, 300), kWithoutEnd);
    queue.OnNewSession(9, 0);
    EXPECT_EQ(owner.sessions, 1);
    EXPECT_EQ(queue.Queued(), 0u);
    queue.OnPayloadLost(0, 0, 0);  // the unfinished block went with the old session
    EXPECT_EQ(queue.Queued(), 0u);
}

// The receive thread waits for room rather than dropping a block; Stop lets it go.
TEST(CastFrameQueueTest, FullQueueHoldsTheReceiveThreadBack) {
    Owner owner;
    CCastFrameQueue queue(owner, 1, 1 << 20);
    std::thread producer([&] {
        Feed(queue, Frame(5, 300));
        Feed(queue, Frame(6, 300));
        Feed(queue, Frame(7, 300));
    });
    CCastFrameQueue::Entry entry;
    for (int block = 5; block <= 6; ++block) {
        while (!queue.Take(entry)) std::this_thread::yield();
        EXPECT_EQ(Bytes(entry), Frame(static_cast<uint32_t>(block), 300));
    }
    producer.join();                                        // block 7 fitted once block 6 was taken
    std::thread held([&] { Feed(queue, Frame(8, 300)); });  // the queue is full with block 7
    queue.Stop();
    held.join();
    ASSERT_TRUE(queue.Take(entry));
    EXPECT_EQ(Bytes(entry), Frame(7, 300));
    EXPECT_FALSE(queue.Take(entry));
}

}  // namespace
