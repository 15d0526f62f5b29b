#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>

#include "Library/LibCommChannel/EventManagerImpl.h"
#include "Library/LibCommChannel/ProcessBarrier.h"

namespace {

// One item slot per 64 ring bytes: records of 64 bytes or more are bounded by the bytes alone.
// At most 65,536 records queued or held (1.5 MiB of slots), at least 64 for small rings.
constexpr uint32_t kRingBytesPerSlot = 64;
constexpr uint32_t kMinSlots = 64;
constexpr uint32_t kMaxSlots = 1u << 16;
// Yields, each a chance for the owner to run, before a producer short of room sleeps.
constexpr int kYieldsBeforeSleep = 64;

uint32_t SlotCountFor(uint32_t capacity) {
    return std::bit_ceil(std::clamp(capacity / kRingBytesPerSlot, kMinSlots, kMaxSlots));
}

}  // namespace

IEventItemManager* CreateEventManager(uint32_t size) { return new CEventManager(size); }

bool WriteEventRecord(IEventItem& item, uint32_t code, const void* payload, uint32_t length) {
    constexpr uint32_t kRecordHeader = 8;
    // Each accessor once: they are virtual calls, paid per record.
    const uint32_t room = item.GetLength();
    if (room < kRecordHeader || length > room - kRecordHeader) return false;
    auto* out = static_cast<uint8_t*>(item.GetData());
    const uint32_t header[2] = {code, length};
    std::memcpy(out, header, kRecordHeader);
    if (length != 0) std::memcpy(out + kRecordHeader, payload, length);
    return true;
}

CEventManager::CEventManager(uint32_t capacity)
    : m_capacity(capacity),
      m_slotMask(SlotCountFor(capacity) - 1),
      m_ring(new uint8_t[capacity == 0 ? 1 : capacity]),
      m_slots(new CEventItem[m_slotMask + 1]),
      m_lightFences(ProcessBarrier::Available()) {}

CEventManager::~CEventManager() = default;

void CEventManager::SetEventArrivedCallback(IEventManagerNotify* notify, void* context) {
    std::lock_guard<std::mutex> hold(m_notifyMutex);
    m_notify = notify;
    m_notifyContext = context;
    m_hasTarget.store(notify != nullptr, std::memory_order_relaxed);
}

long CEventManager::AddRef() { return ++m_refs; }

long CEventManager::Release() {
    const long left = --m_refs;
    if (left <= 0) delete this;
    return left;
}

IEventItem* CEventManager::GetFreeEvent(uint32_t length) {
    m_producerLock.lock();
    CEventItem* item = ReserveItem(length);
    if (!item) m_producerLock.unlock();
    return item;
}

void CEventManager::PutPendingEvent(IEventItem*) {
    // The item is the slot ReserveItem handed out; producers are serialised until here.
    Publish();
    m_producerLock.unlock();
}

bool CEventManager::PutPendingEvent(const void* data, uint32_t length) {
    std::lock_guard<BiasedProducerLock> producer(m_producerLock);
    CEventItem* item = ReserveItem(length);
    if (!item) return false;
    if (length != 0) std::memcpy(item->GetData(), data, length);
    Publish();
    return true;
}

bool CEventManager::HasRoom(uint32_t length, uint64_t handedBack) const {
    const uint32_t bytesInUse = m_chargedBytes - static_cast<uint32_t>(handedBack);
    const uint32_t itemsInUse = m_placed - static_cast<uint32_t>(handedBack >> 32);
    return m_capacity - bytesInUse >= length && itemsInUse <= m_slotMask;
}

// The common case inline: room by the last reading of what the owner handed back, and no wrap.
CEventItem* CEventManager::ReserveItem(uint32_t length) {
    if (length <= m_capacity - m_writeOffset && HasRoom(length, m_seenHandedBack)) [[likely]] {
        return Place(length, length);
    }
    return ReserveItemSlowly(length);
}

CEventItem* CEventManager::Place(uint32_t charge, uint32_t length) {
    CEventItem& item = m_slots[m_placed & m_slotMask];
    item.Place(charge, m_ring.get() + m_writeOffset, length);
    m_writeOffset += length;
    m_chargedBytes += length;
    return &item;
}

CEventItem* CEventManager::ReserveItemSlowly(uint32_t length) {
    if (length > m_capacity) return nullptr;  // could never be placed: refuse rather than hang
    uint32_t charge = length;
    for (;;) {
        if (!HasRoom(length, m_seenHandedBack)) {
            m_seenHandedBack = m_handedBack.load(std::memory_order_acquire);
            if (!HasRoom(length, m_seenHandedBack)) {
                if (WaitForRoom(length)) continue;
                // Undo a tail skipped for this request; producers are serialised, so nothing
                // was placed since and the ring is exactly as before.
                const uint32_t tail = charge - length;
                if (tail != 0) {
                    m_chargedBytes -= tail;
                    m_writeOffset = m_capacity - tail;
                }
                return nullptr;
            }
        }
        if (length > m_capacity - m_writeOffset) {
            // The tail is too short: it is charged to this item and the ring wraps.
            const uint32_t tail = m_capacity - m_writeOffset;
            m_chargedBytes += tail;
            charge += tail;
            m_writeOffset = 0;
            continue;
        }
        return Place(charge, length);
    }
}

// Waits until the owner hands something back or producers are interrupted; false when
// interrupted with no room. An owner that is draining frees room within microseconds, so the
// producer first yields a while before it sleeps, which keeps the futex off a busy hand-over.
bool CEventManager::WaitForRoom(uint32_t length) {
    for (int round = 0; round < kYieldsBeforeSleep; ++round) {
        if (m_interrupts.load(std::memory_order_relaxed) != 0) break;
        std::this_thread::yield();
        m_seenHandedBack = m_handedBack.load(std::memory_order_acquire);
        if (HasRoom(length, m_seenHandedBack)) return true;
    }
    const uint32_t signal = m_roomSignal.load(std::memory_order_acquire);
    m_roomWaiters.fetch_add(1, std::memory_order_seq_cst);
    // Pairs with the owner's light fence at rest: either it sees this waiter or this thread
    // sees all it handed back.
    ProcessBarrier::HeavyFence();
    m_seenHandedBack = m_handedBack.load(std::memory_order_seq_cst);
    bool lookAgain = HasRoom(length, m_seenHandedBack);
    if (!lookAgain && m_interrupts.load(std::memory_order_seq_cst) == 0) {
        m_roomSignal.wait(signal, std::memory_order_acquire);
        lookAgain = true;
    }
    m_roomWaiters.fetch_sub(1, std::memory_order_relaxed);
    return lookAgain;
}

void CEventManager::TellOwnerIfIdle() {
    // Pairs with the fence in MarkOwnerIdle: either the owner sees this record or this
    // producer sees the owner idle.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_ownerIdle.load(std::memory_order_relaxed) &&
        m_ownerIdle.exchange(false, std::memory_order_acq_rel)) {
        Notify();
    }
}

void CEventManager::Notify() {
    std::lock_guard<std::mutex> hold(m_notifyMutex);
    if (m_notify) m_notify->OnEventArrived(m_notifyContext);
}

IEventItem* CEventManager::GetPendingEvent() {
    if (m_taken == m_seenPublished) {
        m_seenPublished = m_published.load(std::memory_order_acquire);
        if (m_taken == m_seenPublished && !MarkOwnerIdle()) return nullptr;
    }
    CEventItem* item = &m_slots[m_taken++ & m_slotMask];
    if (m_taken == m_seenPublished) {
        // Perhaps the last one: the queue turned empty, and the next record tells the owner.
        m_seenPublished = m_published.load(std::memory_order_acquire);
        if (m_taken == m_seenPublished) MarkOwnerIdle();
    }
    return item;
}

// Marks the owner idle, so that the next record published tells it; true when records arrived
// meanwhile.
bool CEventManager::MarkOwnerIdle() {
    if (!m_ownerIdle.load(std::memory_order_relaxed)) {
        m_ownerIdle.store(true, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_seenPublished = m_published.load(std::memory_order_acquire);
    }
    return m_taken != m_seenPublished;
}

void CEventManager::RecycleEvent(IEventItem* item) {
    m_returnedBytes += static_cast<CEventItem*>(item)->Charge();
    ++m_recycled;
    m_handedBack.store(PackHandedBack(m_returnedBytes, m_recycled), std::memory_order_release);
    // Mid-stream no fence: a producer that sleeps now is seen by a later recycle, at the
    // latest by the one that leaves the owner at rest (holding nothing, the queue as last seen
    // empty).
    if (m_recycled == m_taken && m_taken == m_seenPublished) {
        WakeProducerAtRest();
    } else if (m_roomWaiters.load(std::memory_order_relaxed) != 0) {
        WakeProducer();
    }
}

// The owner holds nothing and the queue is empty: the last chance to see a producer that
// waits for room, so the check is ordered after everything handed back. An owner that keeps
// up with its producer comes to rest at every record, hence the light side of the fence pair.
void CEventManager::WakeProducerAtRest() {
    // Pairs with the heavy fence in WaitForRoom: either the producer sees all bytes returned
    // or this thread sees the producer waiting.
    ProcessBarrier::LightFence(m_lightFences);
    if (m_roomWaiters.load(std::memory_order_relaxed) != 0) WakeProducer();
}

void CEventManager::WakeProducer() {
    m_roomSignal.fetch_add(1, std::memory_order_release);
    m_roomSignal.notify_all();
}

void CEventManager::InterruptProducers() {
    m_interrupts.fetch_add(1, std::memory_order_seq_cst);
    WakeProducer();
}

void CEventManager::ResumeProducers() {
    int interrupts = m_interrupts.load(std::memory_order_relaxed);
    while (interrupts > 0 && !m_interrupts.compare_exchange_weak(interrupts, interrupts - 1)) {
    }
}

uint32_t CEventManager::FreeBytes() {
    std::lock_guard<BiasedProducerLock> producer(m_producerLock);
    const uint64_t handedBack = m_handedBack.load(std::memory_order_acquire);
    return m_capacity - (m_chargedBytes - static_cast<uint32_t>(handedBack));
}

uint32_t CEventManager::WriteOffset() {
    std::lock_guard<BiasedProducerLock> producer(m_producerLock);
    return m_writeOffset;
}
