#include "Library/LibComm/OrvDynamicBuffer.h"

#include <cstdlib>

COrvDynamicBuffer::~COrvDynamicBuffer() { Clear(); }

void* COrvDynamicBuffer::GetFreeBuffer(int size, int& capacity) {
    if (size <= 0) return nullptr;  // a negative size would turn into a huge allocation
    if (!m_pool.empty()) {
        Entry entry = m_pool.front();
        m_pool.pop_front();
        if (entry.block != nullptr && entry.size >= size) {
            capacity = entry.size;
            return entry.block;
        }
        std::free(entry.block);
        void* fresh = std::malloc(static_cast<size_t>(size));
        if (fresh == nullptr) {
            // The slot still counts as allocated: keep it so the pool does not shrink.
            m_pool.push_front(Entry{});
            return nullptr;
        }
        capacity = size;
        return fresh;
    }
    if (allocatedCount >= countLimit) return nullptr;
    void* fresh = std::malloc(static_cast<size_t>(size));
    if (fresh == nullptr) return nullptr;
    capacity = size;
    ++allocatedCount;
    return fresh;
}

void COrvDynamicBuffer::PutDataBuffer(void* block, int size) {
    m_filled.push_back(Entry{block, size});
}

void* COrvDynamicBuffer::GetDataBuffer(int& size) {
    if (m_filled.empty()) return nullptr;
    const Entry entry = m_filled.front();
    m_filled.pop_front();
    size = entry.size;
    return entry.block;
}

void COrvDynamicBuffer::ReleaseBuffer(void* block, int size) {
    Entry entry{block, size};
    if (sizeCap != 0 && size > sizeCap) {
        std::free(block);
        entry = Entry{};
    }
    m_pool.push_back(entry);
}

void COrvDynamicBuffer::FreeAll() {
    for (const Entry& entry : m_pool) std::free(entry.block);
    for (const Entry& entry : m_filled) std::free(entry.block);
    m_pool.clear();
    m_filled.clear();
}

void COrvDynamicBuffer::Clear() {
    FreeAll();
    countLimit = 0;
    allocatedCount = 0;
}

void COrvDynamicBuffer::Reset() {
    FreeAll();
    allocatedCount = 0;
}
