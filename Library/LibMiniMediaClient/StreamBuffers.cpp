#include "Library/LibMiniMediaClient/StreamBuffers.h"

#include <algorithm>
#include <cstring>

uint8_t* CSimpleTCPStreamBuffer::GetData(int len) {
    if (len < 0 || GetDataLength() < len || m_storage.empty()) return nullptr;
    return m_storage.data() + m_read;
}

bool CSimpleTCPStreamBuffer::Consume(int len) {
    if (len < 0 || GetDataLength() < len) return false;
    m_read += len;
    if (m_read == m_write) m_read = m_write = 0;
    return true;
}

uint8_t* CSimpleTCPStreamBuffer::GetWritePointer(int len) {
    if (len < 0 || GetFreeSpace() < len || m_storage.empty()) return nullptr;
    return m_storage.data() + m_write;
}

bool CSimpleTCPStreamBuffer::Commit(int len) {
    if (len < 0 || GetFreeSpace() < len) return false;
    m_write += len;
    return true;
}

void CRingTCPStreamBuffer::Allocate(int capacity) {
    m_capacity = std::max(capacity, 0);
    m_storage.assign(size_t(m_capacity) * 2, 0);
    if (m_capacity == 0) m_storage.shrink_to_fit();
    Empty();
}

uint8_t* CRingTCPStreamBuffer::GetData(int len) {
    if (len < 0 || len > m_length || m_capacity == 0) return nullptr;
    const int end = m_read + (len == 0 ? m_length : len);
    if (end > m_capacity) {
        // Mirror the wrapped part behind C so the bytes read as one block.
        const int wrapped = end - m_capacity;
        if (wrapped > m_mirrored) {
            std::memcpy(m_storage.data() + m_capacity + m_mirrored, m_storage.data() + m_mirrored,
                        size_t(wrapped - m_mirrored));
            m_mirrored = wrapped;
        }
    }
    return m_storage.data() + m_read;
}

bool CRingTCPStreamBuffer::Consume(int len) {
    if (len < 0 || len > m_length) return false;
    m_length -= len;
    if (m_length == 0) {
        m_read = m_write = m_mirrored = 0;
        return true;
    }
    m_read += len;
    if (m_read >= m_capacity) {
        m_read -= m_capacity;
        m_mirrored = 0;
    }
    return true;
}

uint8_t* CRingTCPStreamBuffer::GetWritePointer(int len) {
    if (len < 0 || GetFreeSpace() < len || m_capacity == 0) return nullptr;
    return m_storage.data() + m_write;
}

bool CRingTCPStreamBuffer::Commit(int len) {
    if (len < 0 || GetFreeSpace() < len) return false;
    const int end = m_write + len;
    if (end >= m_capacity) {
        // Bytes written past C belong at the start of the ring.
        const int over = end - m_capacity;
        std::memmove(m_storage.data(), m_storage.data() + m_capacity, size_t(over));
        m_write = over;
    } else {
        m_write = end;
    }
    m_length += len;
    return true;
}
