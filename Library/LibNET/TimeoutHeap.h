// CTimeoutHeap: pending time-outs ordered by due time (a binary min-heap), so that a network
// thread fires every due time-out by looking at the earliest one, and cancels time-outs by
// key. It keeps no clock: due times are milliseconds of the owner's monotonic clock.
//
// Owned by the communication layer and by the asynchronous TCP client socket. No locking:
// the owner serialises every call with its own lock, on whichever thread holds it.
// Storage only grows (one block per growth) until Destroy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct TimeoutEntry {
    uint64_t due = 0;  // owner's monotonic milliseconds
    uint64_t key1 = 0;
    uint64_t key2 = 0;
    uint64_t key3 = 0;
};

class CTimeoutHeap {
public:
    // Builds and Creates; *result (when given) receives Create's outcome.
    CTimeoutHeap(int* result, int initial, int maximum, int growStep);
    virtual ~CTimeoutHeap();
    CTimeoutHeap(const CTimeoutHeap&) = delete;
    CTimeoutHeap& operator=(const CTimeoutHeap&) = delete;

    // initial and growStep below 3 become 2; maximum becomes at least initial. True at once
    // when already created.
    bool Create(int initial, int maximum, int growStep);
    // Adds up to n entries (never beyond the maximum); the number added, 0 on failure.
    int IncrementSize(int n);
    // False when the heap cannot grow (maximum reached, allocation failure, not created).
    bool Insert(uint64_t due, uint64_t key1, uint64_t key2, uint64_t key3);
    // Removes every entry whose keys selected by mask (bit 0 key1, bit 1 key2, bit 2 key3)
    // all match; true when at least one was removed. A mask of 0 removes nothing.
    bool Delete(uint64_t key1, uint64_t key2, uint64_t key3, uint64_t mask);
    // Removes the entry at position (1 <= position < count) and returns a copy of it.
    std::optional<TimeoutEntry> Extract(int position);
    void Destroy();

    // The earliest entry, or null when empty. Valid until the next change of the heap.
    const TimeoutEntry* Earliest() const { return m_count > 1 ? m_positions[1] : nullptr; }
    int Count() const { return m_count; }        // next free position; 1 when empty
    int Capacity() const { return m_capacity; }  // entries allocated, position 0 unused

private:
    void MoveUp(int position);
    void MoveDown(int position);
    void Swap(int a, int b);

    int m_growStep = 2;
    int m_maximum = 0;
    int m_count = 1;
    int m_capacity = 0;
    std::unique_ptr<TimeoutEntry*[]> m_positions;
    std::vector<std::unique_ptr<TimeoutEntry[]>> m_blocks;
    bool m_created = false;
};
