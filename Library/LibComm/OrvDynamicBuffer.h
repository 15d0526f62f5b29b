// COrvDynamicBuffer: hands filled memory blocks from a producer thread to a consumer thread
// through a queue, recycling them through a pool of free blocks so that nothing is allocated
// per hand-over. The count limit bounds how many blocks it ever allocates (an item is dropped
// rather than queued beyond it); the size cap stops oversized blocks from being kept.
//
// Owned by value by its producer/consumer pair's owner, which sets countLimit (and zeroes
// allocatedCount) before first use. No operation locks: callers hold `section` around each
// call, never while filling or processing a block. Any thread, under `section`.
#pragma once

#include <cstdint>
#include <list>

#include "Library/LibComm/CriticalSection.h"

class COrvDynamicBuffer {
public:
    COrvDynamicBuffer() = default;
    virtual ~COrvDynamicBuffer();
    COrvDynamicBuffer(const COrvDynamicBuffer&) = delete;
    COrvDynamicBuffer& operator=(const COrvDynamicBuffer&) = delete;

    // A block of at least `size` bytes (its real size in `capacity`), or null when the
    // limit is reached, the allocation fails or `size` is not positive.
    void* GetFreeBuffer(int size, int& capacity);
    // Queues a filled block; `size` is the capacity GetFreeBuffer reported.
    void PutDataBuffer(void* block, int size);
    // The oldest filled block and its size, or null (size untouched) when none is queued.
    void* GetDataBuffer(int& size);
    // Returns a block to the pool; beyond the size cap it is freed and an empty slot kept.
    void ReleaseBuffer(void* block, int size);
    // Frees every block; zeroes the count limit and the allocated count.
    void Clear();
    // Frees every block; zeroes the allocated count and keeps the count limit.
    void Reset();

    int32_t countLimit = 0;      // blocks the pool may allocate; nothing is handed out at 0
    int32_t allocatedCount = 0;  // blocks allocated and not given up by Clear or Reset
    int32_t sizeCap = 0;         // largest block the pool keeps; 0 = no cap
    CCriticalSection section;    // guards everything above and both lists

private:
    struct Entry {
        void* block = nullptr;
        int32_t size = 0;
    };
    void FreeAll();

    std::list<Entry> m_filled;  // oldest first
    std::list<Entry> m_pool;    // in the order returned
};
