// CChannelEngine: everything of a communication layer except its sockets and thread. It owns
// the send-buffer pool, the transaction and packet-handler managers and the armed time-outs,
// and offers the steps of one network cycle: route a received datagram, send the queued ones
// through a sink, fire the due time-outs, release deleted transactions. The threaded layer
// (CommunicationLayerImpl.h) runs these steps on its network thread with real sockets; tests
// run them on their own thread over a virtual network and a virtual clock.
//
// The cycle steps must run on one thread at a time (the network thread). The
// ICommunicationLayer calls are safe from any thread; the time-out set and the send queue each
// have their own lock, and no engine lock is held while a transaction or handler is called.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibNET/TimeoutHeap.h"

// Milliseconds of a clock: monotonic for time-outs, the wall clock for stamps.
using ChannelClock = std::function<uint64_t()>;
uint64_t SteadyClockMs();
uint64_t SystemClockMs();

// Where the send step puts each queued datagram.
class IDatagramSink {
public:
    virtual void SendDatagram(const uint8_t* data, uint32_t length, const CIpAddress& to) = 0;

protected:
    ~IDatagramSink() = default;
};

// Received datagrams that were dropped, by reason.
struct ChannelDropCounters {
    std::atomic<uint64_t> fromSelfOrNobody{0};  // source 0 or the layer's own address
    std::atomic<uint64_t> shortHeader{0};       // fewer than 28 bytes
    std::atomic<uint64_t> badVersion{0};
    std::atomic<uint64_t> badLength{0};  // payload length reaches past the datagram
    std::atomic<uint64_t> unrouted{0};   // no transaction and no handler
};

class CChannelEngine : public ICommunicationLayer {
public:
    static constexpr uint32_t kHeaderBytes = 28;
    static constexpr uint32_t kVersion = 0x00010000;
    // Bounds one cycle's work so that a callback re-arming or re-queuing at once cannot
    // keep the thread from its sockets.
    static constexpr int kMaxStepsPerCycle = 8192;

    CChannelEngine(IEventItemManager* eventManager, ChannelClock clock, uint32_t randomSeed,
                   ChannelClock wallClock = SystemClockMs);

    IEventItemManager* GetEventManager() override;
    IPacketHandlerManager* GetPacketHandlerManager() override;
    ITransactionManager* GetTransactionManager() override;
    long AddRef() override { return ++m_refs; }
    long Release() override;
    uint32_t GetLocalAddress() override { return m_local; }
    uint32_t GetComAddress() override { return m_group; }
    uint16_t GetComPort() override { return m_port; }
    int RegisterTimeout(const _GUID* id, uint32_t ms, uint32_t timerId) override;
    void UnregisterTimeout(const _GUID* id, uint32_t timerId) override;
    IBufferItem* AllocBufferItem() override;
    int AddToSendBuffer(IBufferItem* item) override;
    uint64_t NowMs() override { return m_clock(); }
    uint64_t WallMs() override { return m_wallClock(); }
    uint32_t Random() override;
    uint32_t DatagramSender() override { return m_routingSender; }

    // ---- one network cycle, on the network thread ----
    void RouteDatagram(const uint8_t* data, uint32_t length, uint32_t sourceIp);
    void SendPending(IDatagramSink& sink);
    void FireDueTimeouts();
    void FinishCycle();
    // The earliest armed deadline, if any.
    std::optional<uint64_t> NextDeadline();

    const ChannelDropCounters& Drops() const { return m_drops; }
    size_t LiveTransactions() { return m_transactions->LiveCount(); }
    size_t ArmedTimeouts();
    bool HasPendingSends() { return m_buffers.PendingCount() != 0; }

protected:
    ~CChannelEngine() override;
    void SetEndpoint(uint32_t local, uint32_t group, uint16_t port);
    void EnableTimeouts(bool enabled);  // disabling also drops every armed time-out
    // Called after an item was queued onto an empty send list (any thread).
    virtual void OnSendQueued() {}

private:
    std::atomic<long> m_refs{1};
    const ChannelClock m_clock;
    const ChannelClock m_wallClock;
    std::atomic<uint32_t> m_local{0};
    std::atomic<uint32_t> m_group{0};
    std::atomic<uint16_t> m_port{0};

    IEventItemManager* const m_eventManager;    // counted
    CTransactionManager* const m_transactions;  // counted
    CPacketHandlerManager* const m_handlers;    // counted
    CBufferItemManager m_buffers{kDatagramBytes};

    std::mutex m_timeoutMutex;
    bool m_timeoutsEnabled = false;
    CTimeoutHeap m_timeouts;

    std::mutex m_randomMutex;
    std::minstd_rand m_random;

    ChannelDropCounters m_drops;
    uint32_t m_routingSender = 0;  // network thread, during RouteDatagram only
};
