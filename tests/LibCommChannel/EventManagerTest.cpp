// The event ring: placement and wrap accounting, notification on the empty-to-non-empty edge,
// producers waiting for room, the bound on records held, order and completeness across
// threads, and the interruption that lets a stopping layer unblock.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Library/LibCommChannel/EventManagerImpl.h"
#include "Library/LibCommChannel/RefPtr.h"

namespace {

RefPtr<CEventManager> MakeRing(uint32_t bytes) {
    return RefPtr<CEventManager>::Adopt(static_cast<CEventManager*>(CreateEventManager(bytes)));
}

// Queues one record of length bytes through the two-step form.
IEventItem* Produce(IEventItemManager& ring, uint32_t length) {
    IEventItem* item = ring.GetFreeEvent(length);
    if (item) ring.PutPendingEvent(item);
    return item;
}

void ConsumeOne(IEventItemManager& ring) {
    IEventItem* item = ring.GetPendingEvent();
    ASSERT_NE(item, nullptr);
    ring.RecycleEvent(item);
}

struct CountingNotify : IEventManagerNotify {
    int calls = 0;
    void OnEventArrived(void*) override { ++calls; }
};

// The owner's side as the teacher core runs it: it drains only when told, and checks that the
// records' codes count up from expected.
struct DrainRequests : IEventManagerNotify {
    void OnEventArrived(void*) override {
        std::lock_guard<std::mutex> hold(mutex);
        ++requests;
        changed.notify_all();
    }
    void DrainUntil(IEventItemManager& ring, uint32_t& expected, uint32_t end) {
        while (expected < end) {
            {
                std::unique_lock<std::mutex> hold(mutex);
                ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(30),
                                             [&] { return requests > served; }))
                    << "no word of record " << expected;
                served = requests;
            }
            while (IEventItem* item = ring.GetPendingEvent()) {
                uint32_t code = 0;
                std::memcpy(&code, item->GetData(), 4);
                ASSERT_EQ(code, expected);
                ring.RecycleEvent(item);
                ++expected;
            }
        }
    }
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t requests = 0;
    uint64_t served = 0;
};

TEST(EventRing, ShortTailIsChargedToTheWrappingItem) {
    auto ring = MakeRing(100);
    Produce(*ring, 90);
    ConsumeOne(*ring);
    ASSERT_EQ(ring->WriteOffset(), 90u);

    IEventItem* wrapped = Produce(*ring, 20);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(ring->WriteOffset(), 20u);
    EXPECT_EQ(ring->FreeBytes(), 70u);  // 20 placed and the 10-byte tail skipped for it

    ConsumeOne(*ring);
    EXPECT_EQ(ring->FreeBytes(), 100u);
}

TEST(EventRing, RequestOfExactlyTheTailFillsItAndTheNextWraps) {
    auto ring = MakeRing(100);
    void* start = Produce(*ring, 60)->GetData();
    ConsumeOne(*ring);
    void* tail = Produce(*ring, 40)->GetData();
    EXPECT_EQ(static_cast<uint8_t*>(tail) - static_cast<uint8_t*>(start), 60);
    EXPECT_EQ(ring->WriteOffset(), 100u);
    EXPECT_EQ(Produce(*ring, 10)->GetData(), start);
    ConsumeOne(*ring);
    ConsumeOne(*ring);
    EXPECT_EQ(ring->FreeBytes(), 100u);
}

TEST(EventRing, NotifiesOnlyWhenTheQueueTurnsNonEmpty) {
    auto ring = MakeRing(1024);
    CountingNotify notify;
    ring->SetEventArrivedCallback(&notify, nullptr);
    Produce(*ring, 8);
    Produce(*ring, 8);
    EXPECT_EQ(notify.calls, 1);
    ConsumeOne(*ring);
    ConsumeOne(*ring);
    EXPECT_EQ(ring->GetPendingEvent(), nullptr);
    Produce(*ring, 8);
    EXPECT_EQ(notify.calls, 2);
    ConsumeOne(*ring);
}

TEST(EventRing, RefusesWhatCanNeverFitInsteadOfWaiting) {
    auto ring = MakeRing(64);
    EXPECT_EQ(ring->GetFreeEvent(65), nullptr);
    EXPECT_FALSE(ring->PutPendingEvent("x", 65));
    // The producer lock was given back: another producer goes on.
    EXPECT_NE(Produce(*ring, 64), nullptr);
    ConsumeOne(*ring);
}

TEST(EventRing, InterruptedProducerGetsNothingAndTheSkippedTailIsRestored) {
    auto ring = MakeRing(100);
    Produce(*ring, 50);
    Produce(*ring, 40);
    ConsumeOne(*ring);  // free 60 at offset 90: 55 fits only after a wrap, and not even then
    ring->InterruptProducers();
    EXPECT_EQ(ring->GetFreeEvent(55), nullptr);
    EXPECT_EQ(ring->FreeBytes(), 60u);
    EXPECT_EQ(ring->WriteOffset(), 90u);
    // Room is still given while interrupted; only waiting is refused.
    EXPECT_NE(Produce(*ring, 10), nullptr);
    ring->ResumeProducers();
    ConsumeOne(*ring);
    ConsumeOne(*ring);
    EXPECT_EQ(ring->FreeBytes(), 100u);
}

TEST(EventRing, BlockedProducerResumesAfterRecycleOrInterrupt) {
    auto ring = MakeRing(64);
    Produce(*ring, 64);
    IEventItem* placed = nullptr;
    std::thread producer([&] { placed = Produce(*ring, 32); });
    ConsumeOne(*ring);  // whether the producer waits yet or not, it now finds room
    producer.join();
    EXPECT_NE(placed, nullptr);

    Produce(*ring, 32);  // full again
    IEventItem* refused = reinterpret_cast<IEventItem*>(1);
    std::thread stuck([&] { refused = ring->GetFreeEvent(40); });
    ring->InterruptProducers();
    stuck.join();
    EXPECT_EQ(refused, nullptr);
    ring->ResumeProducers();
    ConsumeOne(*ring);
    ConsumeOne(*ring);
    EXPECT_EQ(ring->FreeBytes(), 64u);
}

TEST(EventRing, RecordsCrossThreadsIntactAndInOrderThroughManyWraps) {
    auto ring = MakeRing(1000);  // not a multiple of the record sizes: tails get skipped
    constexpr uint32_t kRecords = 20000;
    std::thread producer([&] {
        for (uint32_t i = 0; i < kRecords; ++i) {
            const uint32_t length = 9 + (i * 37) % 200;
            std::vector<uint8_t> record(length, static_cast<uint8_t>(i));
            std::memcpy(record.data(), &i, 4);
            std::memcpy(record.data() + 4, &length, 4);
            if (i % 2 == 0) {
                IEventItem* item = ring->GetFreeEvent(length);
                std::memcpy(item->GetData(), record.data(), length);
                ring->PutPendingEvent(item);
            } else {
                ring->PutPendingEvent(record.data(), length);
            }
        }
    });
    uint32_t expected = 0;
    while (expected < kRecords) {
        IEventItem* item = ring->GetPendingEvent();
        if (!item) {
            std::this_thread::yield();
            continue;
        }
        const auto* bytes = static_cast<const uint8_t*>(item->GetData());
        uint32_t index = 0;
        uint32_t length = 0;
        std::memcpy(&index, bytes, 4);
        std::memcpy(&length, bytes + 4, 4);
        ASSERT_EQ(index, expected);
        ASSERT_EQ(length, item->GetLength());
        ASSERT_EQ(bytes[length - 1], static_cast<uint8_t>(index));
        ring->RecycleEvent(item);
        ++expected;
    }
    producer.join();
    EXPECT_EQ(ring->FreeBytes(), 1000u);
}

TEST(EventRing, RecordsHeldAreBoundedEvenWhenTheyTakeNoBytes) {
    struct Case {
        uint32_t capacity;
        uint32_t slots;
    };
    for (const Case& c : {Case{100, 64}, Case{64 * 100, 128}, Case{5u << 20, 65536}}) {
        EXPECT_EQ(MakeRing(c.capacity)->SlotCount(), c.slots) << c.capacity;
    }
    auto ring = MakeRing(1024);
    for (uint32_t i = 0; i < ring->SlotCount(); ++i) ASSERT_NE(Produce(*ring, 0), nullptr);
    ring->InterruptProducers();
    EXPECT_EQ(ring->GetFreeEvent(0), nullptr);  // bytes to spare, but no slot
    EXPECT_FALSE(ring->PutPendingEvent("", 0));
    EXPECT_EQ(ring->FreeBytes(), 1024u);
    ring->ResumeProducers();
    ConsumeOne(*ring);
    EXPECT_NE(Produce(*ring, 0), nullptr);
    while (IEventItem* item = ring->GetPendingEvent()) ring->RecycleEvent(item);
}

// Two producer threads through both forms into a ring that wraps and fills: each one's records
// arrive in its order, intact, and none is lost.
TEST(EventRing, TwoProducersKeepTheirOrderAndLoseNothing) {
    auto ring = MakeRing(1000);
    constexpr uint32_t kRecords = 20000;
    auto produce = [&](uint32_t producer) {
        for (uint32_t i = 0; i < kRecords; ++i) {
            const uint32_t length = 9 + (i * 37 + producer * 11) % 120;
            std::vector<uint8_t> record(length, static_cast<uint8_t>(i));
            std::memcpy(record.data(), &producer, 4);
            std::memcpy(record.data() + 4, &i, 4);
            if (i % 2 == producer) {
                IEventItem* item = ring->GetFreeEvent(length);
                std::memcpy(item->GetData(), record.data(), length);
                ring->PutPendingEvent(item);
            } else {
                ring->PutPendingEvent(record.data(), length);
            }
        }
    };
    std::thread first(produce, 0u);
    std::thread second(produce, 1u);
    std::array<uint32_t, 2> next{0, 0};
    while (next[0] + next[1] < 2 * kRecords) {
        IEventItem* item = ring->GetPendingEvent();
        if (!item) {
            std::this_thread::yield();
            continue;
        }
        const auto* bytes = static_cast<const uint8_t*>(item->GetData());
        uint32_t producer = 0;
        uint32_t index = 0;
        std::memcpy(&producer, bytes, 4);
        std::memcpy(&index, bytes + 4, 4);
        ASSERT_LT(producer, 2u);
        ASSERT_EQ(index, next[producer]) << "producer " << producer;
        ASSERT_EQ(bytes[item->GetLength() - 1], static_cast<uint8_t>(index));
        ring->RecycleEvent(item);
        ++next[producer];
    }
    first.join();
    second.join();
    EXPECT_EQ(ring->GetPendingEvent(), nullptr);
    EXPECT_EQ(ring->FreeBytes(), 1000u);
}

// The owner drains only when told, as the teacher core does from its main queue, and the ring
// is small, so the producer sleeps for room too: a lost wake-up on either side leaves records
// undelivered and the wait below runs out.
TEST(EventRing, OwnerToldWhenAsleepAndProducerWokenWhenFull) {
    auto ring = MakeRing(256);
    DrainRequests drains;
    ring->SetEventArrivedCallback(&drains, nullptr);
    constexpr uint32_t kRecords = 50000;
    std::thread producer([&] {
        for (uint32_t i = 0; i < kRecords; ++i) {
            IEventItem* item = ring->GetFreeEvent(8 + i % 40);
            WriteEventRecord(*item, i, nullptr, 0);
            ring->PutPendingEvent(item);
        }
    });
    uint32_t expected = 0;
    drains.DrainUntil(*ring, expected, kRecords);
    producer.join();
    ring->SetEventArrivedCallback(nullptr, nullptr);
    EXPECT_EQ(ring->FreeBytes(), 256u);
}

// A stopping layer's thread gives up on a full ring and ends; after the owner drains, the next
// layer thread queues on the same ring, waits for room and is woken, and the owner is told
// again. Nothing the first thread left behind (the producer lock biased to it, its wait, the
// owner's idle mark) may hold up the second.
TEST(EventRing, ProducerThreadThatGaveUpLeavesTheRingWorkingForTheNext) {
    constexpr uint32_t kRecordBytes = 64;
    auto ring = MakeRing(4 * kRecordBytes);
    DrainRequests drains;
    ring->SetEventArrivedCallback(&drains, nullptr);
    // Queues codes from first until end; returns the first code that got no room.
    auto produce = [&](uint32_t first, uint32_t end) {
        for (uint32_t code = first; code < end; ++code) {
            IEventItem* item = ring->GetFreeEvent(kRecordBytes);
            if (!item) return code;
            WriteEventRecord(*item, code, nullptr, 0);
            ring->PutPendingEvent(item);
        }
        return end;
    };
    uint32_t refusedAt = 0;
    std::thread stopping([&] { refusedAt = produce(0, 5); });  // four fit, the fifth waits
    {
        std::unique_lock<std::mutex> hold(drains.mutex);
        ASSERT_TRUE(drains.changed.wait_for(hold, std::chrono::seconds(30),
                                            [&] { return drains.requests > 0; }));
    }
    ring->InterruptProducers();
    stopping.join();
    ring->ResumeProducers();
    EXPECT_EQ(refusedAt, 4u);

    uint32_t expected = 0;
    drains.DrainUntil(*ring, expected, 4);
    EXPECT_EQ(ring->GetPendingEvent(), nullptr);

    constexpr uint32_t kEnd = 40;  // ten ringfuls: the next thread waits for room many times
    uint32_t placedUntil = 0;
    std::thread next([&] { placedUntil = produce(4, kEnd); });
    drains.DrainUntil(*ring, expected, kEnd);
    next.join();
    EXPECT_EQ(placedUntil, kEnd);
    EXPECT_EQ(ring->GetPendingEvent(), nullptr);
    ring->SetEventArrivedCallback(nullptr, nullptr);
    EXPECT_EQ(ring->FreeBytes(), 4 * kRecordBytes);
}

}  // namespace
