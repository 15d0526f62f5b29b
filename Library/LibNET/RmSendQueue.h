// CSendQueue: the sender's fixed queue of payloads waiting to be packed: 16 buffers of the
// payload size unless the session asks for more, allocated once. Takes no lock; the sender
// engine holds its queue lock around every call.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class CSendQueue {
public:
    static constexpr int kDefaultBuffers = 16;

    struct Entry {
        uint32_t length = 0;
        uint32_t first = 0;
        uint32_t last = 0;
        uint32_t newHorizon = 0;
        const uint8_t* bytes = nullptr;
    };

    void Create(uint32_t capacity, int buffers = kDefaultBuffers) {
        m_capacity = capacity;
        m_buffers = buffers > 0 ? buffers : kDefaultBuffers;
        m_storage.assign(static_cast<size_t>(capacity) * m_buffers, 0);
        m_heads.assign(m_buffers, Entry{});
        m_front = 0;
        m_count = 0;
    }
    void Destroy() {
        m_storage.clear();
        m_storage.shrink_to_fit();
        m_count = 0;
    }

    bool PushPayload(const void* data, uint32_t length, int first, int last, int newHorizon) {
        if (m_count == m_buffers || length > m_capacity || m_storage.empty()) return false;
        const int slot = (m_front + m_count) % m_buffers;
        uint8_t* bytes = m_storage.data() + static_cast<size_t>(slot) * m_capacity;
        if (length > 0) std::memcpy(bytes, data, length);
        m_heads[slot] = Entry{length, first != 0, last != 0, newHorizon != 0, bytes};
        ++m_count;
        return true;
    }
    // The oldest queued payload; valid until the next push into its buffer.
    const Entry* Front() const { return m_count == 0 ? nullptr : &m_heads[m_front]; }
    void PopPayload() {
        if (m_count == 0) return;
        m_front = (m_front + 1) % m_buffers;
        --m_count;
    }
    int QueuedCount() const { return m_count; }
    int FreeCount() const { return m_storage.empty() ? 0 : m_buffers - m_count; }
    int Buffers() const { return m_buffers; }

private:
    uint32_t m_capacity = 0;
    int m_buffers = kDefaultBuffers;
    std::vector<uint8_t> m_storage;
    std::vector<Entry> m_heads;
    int m_front = 0;
    int m_count = 0;
};
