// CRmReceiverEngine: the receiving state machine of the reliable multicast, without sockets or
// threads. Fed data/parity datagrams and round queries; decodes through its FEC decoder,
// unpacks payloads into chunks for the callback, and builds the loss report that answers a
// query. Owned by CReliableMulticastReceiver (or a test/simulator) and driven by one thread;
// SetCallback and SetSenderFilter may come from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibNET/FecGroupDecoder.h"
#include "Library/LibNET/RmInterfaces.h"

class CRmReceiverEngine : public CFECGroupDecoder {
public:
    enum class Drop : int {
        kFiltered,      // source excluded by the sender filter
        kBadQuery,      // query of the wrong length
        kForeignQuery,  // query before a session, or of another session
        kBadChunk,      // chunk head running past the payload space
        kCount
    };

    CRmReceiverEngine(IReliableMulticastReceiver::ICallback* callback, uint32_t context);

    // payloadSize is the sender's payload size; the decoder keeps 2 bytes more per packet.
    bool Start(float kbps, float windowSeconds, uint16_t payloadSize, uint16_t k);
    // Prints the loss line when packets were counted, then frees the window.
    void Stop();

    void SetCallback(IReliableMulticastReceiver::ICallback* callback, uint32_t context);
    void SetSenderFilter(uint32_t ip, uint16_t port);

    // ip in network order, port in host order.
    void OnDataPacket(std::span<const uint8_t> datagram, uint32_t ip, uint16_t port);
    // Writes the loss report into `report` (at least 1,440 bytes); returns its length, 0 when
    // nothing is to be sent.
    size_t OnQueryPacket(std::span<const uint8_t> datagram, uint32_t ip, uint16_t port,
                         std::span<uint8_t> report);

    // The largest datagram worth reading: a packet of a full payload.
    size_t ReceiveSize() const { return m_receiveSize; }
    uint32_t PacketsCounted() const { return m_packets; }
    uint32_t PacketsLost() const { return m_lost; }
    uint64_t Dropped(Drop reason) const { return m_drops[static_cast<int>(reason)]; }
    using CFECGroupDecoder::Dropped;

protected:
    void OnNewSession(uint32_t session) override;
    void OnPayloadDecoded(uint16_t group, uint8_t index, std::span<const uint8_t> payload) override;
    void OnPayloadLost(uint16_t group, uint8_t index) override;

private:
    bool PassesFilter(uint32_t ip, uint16_t port) const;
    void CountSequence(uint16_t sequence);
    void ResetStatistics();

    CCriticalSection m_callbackLock;  // guards the callback and every call made to it
    IReliableMulticastReceiver::ICallback* m_callback;
    uint32_t m_context;
    size_t m_receiveSize = 0;
    bool m_started = false;
    uint16_t m_lastSequence = 0;
    uint32_t m_packets = 0;
    uint32_t m_lost = 0;
    std::atomic<uint32_t> m_filterIp{0};
    std::atomic<uint16_t> m_filterPort{0};
    std::array<uint64_t, static_cast<int>(Drop::kCount)> m_drops{};
};
