#include "Library/LibCommChannel/ChannelEngine.h"

#include <chrono>
#include <cstring>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibCommChannel/RefPtr.h"

namespace {

// The heap starts with room for this many time-outs and grows by as many.
constexpr int kTimeoutHeapStep = 1024;
constexpr int kTimeoutHeapMax = 0x7FFFFFFF;
// Time-outs are keyed by the identifier's two halves and the timer id (all three keys).
constexpr uint64_t kMatchAllKeys = 7;

struct TimeoutKey {
    uint64_t low = 0;
    uint64_t high = 0;
};

TimeoutKey KeyOf(const _GUID& id) {
    TimeoutKey key;
    std::memcpy(&key.low, id.bytes.data(), 8);
    std::memcpy(&key.high, id.bytes.data() + 8, 8);
    return key;
}

_GUID GuidOf(uint64_t low, uint64_t high) {
    _GUID id;
    std::memcpy(id.bytes.data(), &low, 8);
    std::memcpy(id.bytes.data() + 8, &high, 8);
    return id;
}

}  // namespace

uint64_t SteadyClockMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t SystemClockMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

CChannelEngine::CChannelEngine(IEventItemManager* eventManager, ChannelClock clock,
                               uint32_t randomSeed, ChannelClock wallClock)
    : m_clock(std::move(clock)),
      m_wallClock(std::move(wallClock)),
      m_eventManager(eventManager),
      m_transactions(new CTransactionManager),
      m_handlers(new CPacketHandlerManager),
      m_timeouts(nullptr, kTimeoutHeapStep, kTimeoutHeapMax, kTimeoutHeapStep),
      m_random(randomSeed == 0 ? 1 : randomSeed) {
    if (m_eventManager) m_eventManager->AddRef();
}

CChannelEngine::~CChannelEngine() {
    // Transactions first: their destructors may still reach the other managers.
    m_transactions->Release();
    m_handlers->Release();
    if (m_eventManager) m_eventManager->Release();
}

long CChannelEngine::Release() {
    const long left = --m_refs;
    if (left <= 0) delete this;
    return left;
}

IEventItemManager* CChannelEngine::GetEventManager() {
    if (m_eventManager) m_eventManager->AddRef();
    return m_eventManager;
}

IPacketHandlerManager* CChannelEngine::GetPacketHandlerManager() {
    m_handlers->AddRef();
    return m_handlers;
}

ITransactionManager* CChannelEngine::GetTransactionManager() {
    m_transactions->AddRef();
    return m_transactions;
}

uint32_t CChannelEngine::Random() {
    std::lock_guard<std::mutex> hold(m_randomMutex);
    return static_cast<uint32_t>(m_random());
}

void CChannelEngine::SetEndpoint(uint32_t local, uint32_t group, uint16_t port) {
    m_local = local;
    m_group = group;
    m_port = port;
}

void CChannelEngine::EnableTimeouts(bool enabled) {
    std::lock_guard<std::mutex> hold(m_timeoutMutex);
    m_timeoutsEnabled = enabled;
    if (!enabled) {
        while (m_timeouts.Earliest()) m_timeouts.Extract(1);
    }
}

int CChannelEngine::RegisterTimeout(const _GUID* id, uint32_t ms, uint32_t timerId) {
    if (!id) return 0;
    const TimeoutKey key = KeyOf(*id);
    const uint64_t due = m_clock() + ms;
    std::lock_guard<std::mutex> hold(m_timeoutMutex);
    if (!m_timeoutsEnabled) return 0;
    return m_timeouts.Insert(due, key.low, key.high, timerId) ? 1 : 0;
}

void CChannelEngine::UnregisterTimeout(const _GUID* id, uint32_t timerId) {
    if (!id) return;
    const TimeoutKey key = KeyOf(*id);
    std::lock_guard<std::mutex> hold(m_timeoutMutex);
    m_timeouts.Delete(key.low, key.high, timerId, kMatchAllKeys);
}

size_t CChannelEngine::ArmedTimeouts() {
    std::lock_guard<std::mutex> hold(m_timeoutMutex);
    return static_cast<size_t>(m_timeouts.Count() - 1);
}

std::optional<uint64_t> CChannelEngine::NextDeadline() {
    std::lock_guard<std::mutex> hold(m_timeoutMutex);
    const TimeoutEntry* earliest = m_timeouts.Earliest();
    if (!earliest) return std::nullopt;
    return earliest->due;
}

IBufferItem* CChannelEngine::AllocBufferItem() { return m_buffers.GetFreeBufferItem(); }

int CChannelEngine::AddToSendBuffer(IBufferItem* item) {
    if (!item) return 0;
    if (m_buffers.PutPendingBufferItem(item)) OnSendQueued();
    return 1;
}

void CChannelEngine::RouteDatagram(const uint8_t* data, uint32_t length, uint32_t sourceIp) {
    if (sourceIp == 0 || sourceIp == m_local) {
        ++m_drops.fromSelfOrNobody;
        return;
    }
    CByteReader reader(std::span<const uint8_t>(data, length));
    uint32_t type = 0;
    uint32_t version = 0;
    uint32_t payloadLength = 0;
    _GUID id;
    if (!reader.ReadU32(type) || !reader.ReadU32(version) || !reader.ReadU32(payloadLength) ||
        !reader.ReadInto(id.bytes.data(), id.bytes.size())) {
        ++m_drops.shortHeader;
        return;
    }
    if (version != kVersion) {
        ++m_drops.badVersion;
        return;
    }
    if (payloadLength > length - kHeaderBytes) {
        ++m_drops.badLength;
        return;
    }
    m_routingSender = sourceIp;
    if (auto* transaction = m_transactions->FindTransaction(id)) {
        transaction->OnReceiveComplete(data, length);
        transaction->Release();
    } else if (auto* handler = m_handlers->FindPacketHandler(type)) {
        handler->ProcessPacket(data, length);
        handler->Release();
    } else {
        ++m_drops.unrouted;
    }
    m_routingSender = 0;
}

void CChannelEngine::SendPending(IDatagramSink& sink) {
    for (int step = 0; step < kMaxStepsPerCycle; ++step) {
        IBufferItem* item = m_buffers.GetItem();
        if (!item) return;
        const uint32_t length = item->GetLength();
        if (length != 0) sink.SendDatagram(item->GetData(), length, item->GetDstIpAddress());
        if (auto* transaction = m_transactions->FindTransaction(*item->GetTransactionID())) {
            transaction->OnSendComplete(item->GetData(), length);
            transaction->Release();
        }
        m_buffers.RecycleBufferItem(item);
    }
}

void CChannelEngine::FireDueTimeouts() {
    for (int step = 0; step < kMaxStepsPerCycle; ++step) {
        _GUID id;
        uint32_t timerId = 0;
        {
            std::lock_guard<std::mutex> hold(m_timeoutMutex);
            const TimeoutEntry* earliest = m_timeouts.Earliest();
            if (!earliest || earliest->due > m_clock()) return;
            const auto entry = m_timeouts.Extract(1);
            id = GuidOf(entry->key1, entry->key2);
            timerId = static_cast<uint32_t>(entry->key3);
        }
        // Called without the time-out lock: the transaction takes its own lock, and its
        // owner's thread may hold that lock while it arms a time-out.
        if (auto* transaction = m_transactions->FindTransaction(id)) {
            transaction->OnTimeout(timerId);
            transaction->Release();
        }
    }
}

void CChannelEngine::FinishCycle() { m_transactions->DoPendingDeletion(); }
