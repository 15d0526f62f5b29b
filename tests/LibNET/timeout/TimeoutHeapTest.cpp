// The time-out heap: due-time order, cancellation by key mask, growth limits, and a
// randomised run checked against a sorted model after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "Library/LibNET/TimeoutHeap.h"

namespace {

constexpr int kStandardInitial = 1024;  // what both owners construct with
constexpr int kStandardMaximum = 0x7FFFFFFF;

std::vector<uint64_t> DrainDueTimes(CTimeoutHeap& heap) {
    std::vector<uint64_t> due;
    while (heap.Count() > 1) due.push_back(heap.Extract(1)->due);
    return due;
}

TEST(TimeoutHeap, ExtractsInDueTimeOrder) {
    CTimeoutHeap heap(nullptr, kStandardInitial, kStandardMaximum, kStandardInitial);
    for (uint64_t due : {50, 20, 40, 10}) ASSERT_TRUE(heap.Insert(due, due, 0, 0));
    ASSERT_NE(nullptr, heap.Earliest());
    EXPECT_EQ(10u, heap.Earliest()->due);
    EXPECT_EQ((std::vector<uint64_t>{10, 20, 40, 50}), DrainDueTimes(heap));
    EXPECT_EQ(nullptr, heap.Earliest());
}

TEST(TimeoutHeap, DueTimesCompareAsSixtyFourBitValues) {
    CTimeoutHeap heap(nullptr, 8, 100, 8);
    const uint64_t late = (uint64_t{1} << 32) + 5;  // past where 32-bit milliseconds would wrap
    ASSERT_TRUE(heap.Insert(late, 1, 0, 0));
    ASSERT_TRUE(heap.Insert(0xFFFFFFF0u, 2, 0, 0));
    EXPECT_EQ((std::vector<uint64_t>{0xFFFFFFF0u, late}), DrainDueTimes(heap));
}

TEST(TimeoutHeap, ExtractOutsideTheHeapGivesNothing) {
    CTimeoutHeap heap(nullptr, 8, 100, 8);
    ASSERT_TRUE(heap.Insert(5, 1, 2, 3));
    EXPECT_FALSE(heap.Extract(0).has_value());
    EXPECT_FALSE(heap.Extract(heap.Count()).has_value());
    EXPECT_FALSE(heap.Extract(-1).has_value());
    const auto entry = heap.Extract(1);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(5u, entry->due);
    EXPECT_EQ(1u, entry->key1);
    EXPECT_EQ(2u, entry->key2);
    EXPECT_EQ(3u, entry->key3);
}

TEST(TimeoutHeap, DeleteRemovesEveryMatchWhereverItSits) {
    CTimeoutHeap heap(nullptr, 4, 1000, 4);
    // key1 = transaction, key2 = timer number; the X entries are spread through the heap.
    const uint64_t kX = 0xABCD, kY = 0x1234;
    std::vector<uint64_t> expected;
    for (uint64_t i = 0; i < 40; ++i) {
        const uint64_t due = (i * 37) % 101;
        const uint64_t transaction = i % 3 == 0 ? kX : kY;
        ASSERT_TRUE(heap.Insert(due, transaction, i % 2, 0));
        if (transaction != kX) expected.push_back(due);
    }
    EXPECT_FALSE(heap.Delete(0x9999, 0, 0, 1));
    EXPECT_FALSE(heap.Delete(kX, 0, 0, 0));  // empty mask selects nothing
    EXPECT_TRUE(heap.Delete(kX, 0, 0, 1));
    EXPECT_FALSE(heap.Delete(kX, 0, 0, 1));

    // Identifier and timer number together (mask 3) leave the other timer of Y.
    EXPECT_TRUE(heap.Delete(kY, 1, 0, 3));
    expected.clear();
    for (uint64_t i = 0; i < 40; ++i) {
        if (i % 3 != 0 && i % 2 == 0) expected.push_back((i * 37) % 101);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, DrainDueTimes(heap));
}

TEST(TimeoutHeap, SmallestHeapHoldsOneEntry) {
    CTimeoutHeap heap(nullptr, 1, 0, 0);  // becomes 2 entries, step 2, maximum 2
    EXPECT_EQ(2, heap.Capacity());
    EXPECT_TRUE(heap.Insert(1, 0, 0, 0));
    EXPECT_FALSE(heap.Insert(2, 0, 0, 0));
    EXPECT_EQ(2, heap.Count());
    EXPECT_EQ(1u, heap.Earliest()->due);
}

TEST(TimeoutHeap, GrowsByStepsUpToTheMaximum) {
    int created = 0;
    CTimeoutHeap heap(&created, 2, 7, 3);
    EXPECT_EQ(1, created);
    struct Step {
        uint64_t due;
        bool inserted;
        int capacity;
    } const steps[] = {{9, true, 2}, {8, true, 5}, {7, true, 5}, {6, true, 5},
                       {5, true, 7}, {4, true, 7}, {3, false, 7}};
    for (const Step& step : steps) {
        EXPECT_EQ(step.inserted, heap.Insert(step.due, 0, 0, 0)) << step.due;
        EXPECT_EQ(step.capacity, heap.Capacity()) << step.due;
    }
    EXPECT_EQ((std::vector<uint64_t>{4, 5, 6, 7, 8, 9}), DrainDueTimes(heap));
    EXPECT_EQ(0, heap.IncrementSize(10));  // at the maximum
}

TEST(TimeoutHeap, DestroyedHeapRefusesWorkUntilCreatedAgain) {
    CTimeoutHeap heap(nullptr, 4, 100, 4);
    ASSERT_TRUE(heap.Insert(1, 0, 0, 0));
    heap.Destroy();
    EXPECT_EQ(1, heap.Count());
    EXPECT_EQ(nullptr, heap.Earliest());
    EXPECT_FALSE(heap.Insert(2, 0, 0, 0));
    EXPECT_FALSE(heap.Delete(0, 0, 0, 1));
    EXPECT_FALSE(heap.Extract(1).has_value());
    EXPECT_EQ(0, heap.IncrementSize(4));
    ASSERT_TRUE(heap.Create(4, 100, 4));
    EXPECT_TRUE(heap.Create(8, 8, 8));  // already created
    EXPECT_EQ(4, heap.Capacity());
    EXPECT_TRUE(heap.Insert(2, 0, 0, 0));
}

TEST(TimeoutHeap, RandomOperationsMatchASortedModel) {
    CTimeoutHeap heap(nullptr, 2, 5000, 2);
    std::vector<std::tuple<uint64_t, uint64_t, uint64_t>> model;  // due, key1, key2
    std::mt19937_64 random(7);
    for (int step = 0; step < 4000; ++step) {
        const unsigned action = random() % 10;
        if (action < 6) {
            const uint64_t due = random() % 500, key1 = random() % 20, key2 = random() % 3;
            ASSERT_TRUE(heap.Insert(due, key1, key2, 0));
            model.emplace_back(due, key1, key2);
        } else if (action < 8 && !model.empty()) {
            const auto entry = heap.Extract(1);
            ASSERT_TRUE(entry.has_value());
            const auto earliest = std::min_element(model.begin(), model.end());
            ASSERT_EQ(std::get<0>(*earliest), entry->due);
            const auto same = std::find(model.begin(), model.end(),
                                        std::make_tuple(entry->due, entry->key1, entry->key2));
            ASSERT_NE(model.end(), same);
            model.erase(same);
        } else if (action < 9 && heap.Count() > 1) {
            // Cancel from the middle, as a transaction's own time-out is cancelled.
            const int position =
                1 + static_cast<int>(random() % static_cast<uint64_t>(heap.Count() - 1));
            const auto entry = heap.Extract(position);
            ASSERT_TRUE(entry.has_value());
            const auto same = std::find(model.begin(), model.end(),
                                        std::make_tuple(entry->due, entry->key1, entry->key2));
            ASSERT_NE(model.end(), same);
            model.erase(same);
        } else {
            const uint64_t key1 = random() % 20, key2 = random() % 3;
            const uint64_t mask = 1 + random() % 3;
            const size_t before = model.size();
            std::erase_if(model, [&](const auto& entry) {
                return ((mask & 1) == 0 || std::get<1>(entry) == key1) &&
                       ((mask & 2) == 0 || std::get<2>(entry) == key2);
            });
            ASSERT_EQ(before != model.size(), heap.Delete(key1, key2, 0, mask));
        }
        ASSERT_EQ(static_cast<int>(model.size()) + 1, heap.Count());
    }
    std::vector<uint64_t> expected;
    for (const auto& entry : model) expected.push_back(std::get<0>(entry));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, DrainDueTimes(heap));
}

}  // namespace
