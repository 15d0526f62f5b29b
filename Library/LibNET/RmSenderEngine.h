// CRmSenderEngine: the sending state machine of the reliable multicast, without sockets or
// threads of its own. Packs queued payloads into data packets, adds parity per group, runs the
// query rounds, answers loss reports with repairs for the worst receiver, paces every packet
// and adapts the rate. Its clock, waits and datagram output come from an IRmSenderWorld, so
// tests and simulations drive it on a virtual clock.
// Threads: QueuePayload from the caller's thread, Step from the send thread, OnLossReport from
// the loss-report thread; Start and Stop while none of those runs.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibNET/FecGroupEncoder.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/RmRateControl.h"
#include "Library/LibNET/RmRepairRounds.h"
#include "Library/LibNET/RmSendQueue.h"

// What the engine needs from outside. Called on the send thread unless stated.
class IRmSenderWorld {
public:
    virtual double NowMs() = 0;                 // monotonic milliseconds, any thread
    virtual void SleepMs(uint32_t ms) = 0;      // pacing pause
    virtual void WaitForWork(uint32_t ms) = 0;  // idle; ends early when work is queued
    virtual bool SendData(std::span<const uint8_t> packet) = 0;   // to G:p
    virtual bool SendQuery(std::span<const uint8_t> packet) = 0;  // to G:p+1
    virtual void OnQueueSpace(int freeBuffers) = 0;               // a queue buffer was freed
    virtual bool Running() = 0;  // false once the session is ending

protected:
    virtual ~IRmSenderWorld() = default;
};

struct RmSenderConfig {
    uint32_t session = 0;
    float kbps = 0;
    float windowSeconds = 0;
    int flush = 0;
    int horizonMode = 0;
    float repairFactor = 1.2f;
    uint16_t payloadSize = 0;  // at most 8,191: a chunk length has 13 bits
    uint16_t k = 0;
    int adaptiveRate = 0;
    // The send queue holds this long of the configured rate, never fewer than 16 payloads.
    float queueSeconds = 0;
};

// Cuts a frame into payloads of at most the payload size, marking the first and the last.
class RmFrameCutter {
public:
    struct Piece {
        uint32_t offset = 0;
        uint16_t length = 0;
        bool first = false;
        bool last = false;
    };
    RmFrameCutter(uint32_t frameLength, uint16_t payloadSize)
        : m_rest(frameLength), m_payloadSize(payloadSize) {}
    bool Next(Piece& piece) {
        if (m_rest == 0 || m_payloadSize == 0) return false;
        piece.offset = m_offset;
        piece.length = static_cast<uint16_t>(std::min<uint32_t>(m_payloadSize, m_rest));
        piece.first = m_offset == 0;
        piece.last = m_payloadSize >= m_rest;
        m_offset += piece.length;
        m_rest -= piece.length;
        return true;
    }

private:
    uint32_t m_offset = 0;
    uint32_t m_rest;
    uint16_t m_payloadSize;
};

class CRmSenderEngine {
public:
    enum class Queued { kQueued, kQueuedIntoEmpty, kFull, kTooLong };
    enum class Drop : int { kMalformedReport, kForeignReport, kOldRound, kCount };

    bool Start(const RmSenderConfig& config, IRmSenderWorld* world);
    // Prints the statistics lines when anything was sent, then frees everything.
    void Stop();

    Queued QueuePayload(const void* data, uint16_t length, int first, int last, int newHorizon);
    void Step();
    // The caller has nothing more to send for now: the receivers are asked for their losses
    // as soon as the queued payloads are out, not when the current round would end; until more
    // data comes, a round no one answered while no round trip is known is asked again soon.
    void QueryWhenSent() { m_queryWhenSent = true; }
    void OnLossReport(std::span<const uint8_t> datagram, double nowMs);
    void SetRepairCallback(IReliableMulticastSender::IRepairCallback* callback) {
        m_repairCallback = callback;
    }

    uint32_t PacketsSent() const { return m_packetsSent; }
    double BytesSent() const { return m_bytesSent; }
    uint32_t FlushPackets() const { return m_flushPackets; }
    uint32_t PayloadChunks() const { return m_payloadChunks; }
    double CurrentRate() const { return m_config.adaptiveRate ? m_rate.Rate() : m_config.kbps; }
    const CRmRateControl& RateControl() const { return m_rate; }
    uint16_t CurrentRound();
    uint32_t RoundTimeoutMs() const { return m_roundTimeout; }
    const CFECGroupEncoder& Encoder() const { return m_encoder; }
    uint64_t Dropped(Drop reason) const { return m_drops[static_cast<int>(reason)]; }
    uint32_t Session() const { return m_config.session; }
    uint16_t PayloadSize() const { return m_config.payloadSize; }
    int QueueBuffers() const { return m_queueBuffers; }

private:
    using RepairMap = std::map<uint16_t, uint8_t>;

    void StartRound(double now);
    void SetRoundTimeout(uint32_t averageRoundTrip);
    void TakeFirstRoundTrip();
    void SendQuery();
    bool SendQueuedData();
    void SendDataPacket(const uint8_t* payload, int length, int newHorizon);
    void SendFlush();
    void SendRepairs(const RepairMap& repairs);
    void SendPaced(std::span<uint8_t> packet);

    RmSenderConfig m_config;
    IRmSenderWorld* m_world = nullptr;
    CFECGroupEncoder m_encoder;
    std::vector<uint8_t> m_packing;
    uint16_t m_sequence = 0;

    CCriticalSection m_queueLock;  // guards m_queue
    CSendQueue m_queue;
    int m_queueBuffers = CSendQueue::kDefaultBuffers;  // fixed while a session runs

    CCriticalSection m_roundLock;  // guards the round map, the repair queue and the rounds
    RepairMap m_roundMap;
    RepairMap m_repairQueue;
    CRepairRoundManager m_rounds;

    // Send thread only.
    bool m_loopStarted = false;
    double m_roundStart = 0;
    double m_lastSend = 0;
    uint32_t m_roundTimeout = 0;
    bool m_roundUnmeasured = false;  // the round's time-out rests on no round trip yet
    bool m_allSent = false;          // the caller had nothing more, and no data came since
    double m_flushInterval = 0;
    double m_previousPacketTime = 0;
    double m_transmitTime = 0;
    double m_sleepDebt = 0;
    CRmRateControl m_rate;
    IReliableMulticastSender::IRepairCallback* m_repairCallback = nullptr;

    std::atomic<bool> m_queryWhenSent{false};
    std::atomic<uint32_t> m_packetsSent{0};
    std::atomic<double> m_bytesSent{0};
    std::atomic<uint32_t> m_flushPackets{0};
    std::atomic<uint32_t> m_payloadChunks{0};
    std::atomic<uint32_t> m_payloadBytes{0};
    std::array<std::atomic<uint64_t>, static_cast<int>(Drop::kCount)> m_drops{};
};
