#include <cstring>
#include <utility>

#include "Library/LibCommChannel/EventManagerImpl.h"

IEventItemManager* CreateEventManager(uint32_t size) { return new CEventManager(size); }

bool WriteEventRecord(IEventItem& item, uint32_t code, const void* payload, uint32_t length) {
    constexpr uint32_t kRecordHeader = 8;
    if (item.GetLength() < kRecordHeader || length > item.GetLength() - kRecordHeader) {
        return false;
    }
    auto* out = static_cast<uint8_t*>(item.GetData());
    std::memcpy(out, &code, 4);
    std::memcpy(out + 4, &length, 4);
    if (length != 0) std::memcpy(out + kRecordHeader, payload, length);
    return true;
}

CEventManager::CEventManager(uint32_t capacity)
    : m_capacity(capacity),
      m_freeBytes(capacity),
      m_ring(new uint8_t[capacity == 0 ? 1 : capacity]) {}

CEventManager::~CEventManager() {
    while (m_head) delete std::exchange(m_head, m_head->m_next);
}

void CEventManager::SetEventArrivedCallback(IEventManagerNotify* notify, void* context) {
    std::lock_guard<std::mutex> hold(m_listMutex);
    m_notify = notify;
    m_notifyContext = context;
}

long CEventManager::AddRef() { return ++m_refs; }

long CEventManager::Release() {
    const long left = --m_refs;
    if (left <= 0) delete this;
    return left;
}

IEventItem* CEventManager::GetFreeEvent(uint32_t length) {
    m_producerMutex.lock();
    CEventItem* item = ReserveItem(length);
    if (!item) m_producerMutex.unlock();
    return item;
}

void CEventManager::PutPendingEvent(IEventItem* item) {
    QueueItem(static_cast<CEventItem*>(item));
    m_producerMutex.unlock();
}

bool CEventManager::PutPendingEvent(const void* data, uint32_t length) {
    std::lock_guard<std::recursive_mutex> producer(m_producerMutex);
    CEventItem* item = ReserveItem(length);
    if (!item) return false;
    if (length != 0) std::memcpy(item->GetData(), data, length);
    QueueItem(item);
    return true;
}

CEventItem* CEventManager::ReserveItem(uint32_t length) {
    if (length > m_capacity) return nullptr;  // could never be placed: refuse rather than hang
    std::unique_lock<std::mutex> ring(m_ringMutex);
    uint32_t charge = length;
    for (;;) {
        if (m_freeBytes < length) {
            if (m_interrupts > 0) {
                // Undo a tail skipped for this request; producers are serialised, so nothing
                // was placed since and the ring is exactly as before.
                const uint32_t tail = charge - length;
                if (tail != 0) {
                    m_freeBytes += tail;
                    m_writeOffset = m_capacity - tail;
                }
                return nullptr;
            }
            ++m_waiters;
            m_room.wait(ring);
            --m_waiters;
            continue;
        }
        if (length > m_capacity - m_writeOffset) {
            // The tail is too short: it is charged to this item and the ring wraps.
            const uint32_t tail = m_capacity - m_writeOffset;
            m_freeBytes -= tail;
            charge += tail;
            m_writeOffset = 0;
            continue;
        }
        auto* item = new CEventItem(charge, m_ring.get() + m_writeOffset, length);
        m_writeOffset += length;
        m_freeBytes -= length;
        return item;
    }
}

void CEventManager::QueueItem(CEventItem* item) {
    std::lock_guard<std::mutex> list(m_listMutex);
    item->m_next = nullptr;
    if (m_tail) {
        m_tail->m_next = item;
    } else {
        m_head = item;
    }
    m_tail = item;
    if (m_count++ == 0 && m_notify) m_notify->OnEventArrived(m_notifyContext);
}

IEventItem* CEventManager::GetPendingEvent() {
    std::lock_guard<std::mutex> list(m_listMutex);
    if (m_count == 0) return nullptr;
    CEventItem* item = m_head;
    m_head = item->m_next;
    if (!m_head) m_tail = nullptr;
    --m_count;
    return item;
}

void CEventManager::RecycleEvent(IEventItem* item) {
    auto* owned = static_cast<CEventItem*>(item);
    std::lock_guard<std::mutex> ring(m_ringMutex);
    m_freeBytes += owned->Charge();
    delete owned;
    if (m_waiters > 0) m_room.notify_all();
}

void CEventManager::InterruptProducers() {
    std::lock_guard<std::mutex> ring(m_ringMutex);
    ++m_interrupts;
    m_room.notify_all();
}

void CEventManager::ResumeProducers() {
    std::lock_guard<std::mutex> ring(m_ringMutex);
    if (m_interrupts > 0) --m_interrupts;
}

uint32_t CEventManager::FreeBytes() {
    std::lock_guard<std::mutex> ring(m_ringMutex);
    return m_freeBytes;
}

uint32_t CEventManager::WriteOffset() {
    std::lock_guard<std::mutex> ring(m_ringMutex);
    return m_writeOffset;
}
