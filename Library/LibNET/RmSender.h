// CReliableMulticastSender: the socket and thread glue around CRmSenderEngine. A send thread
// steps the engine (data, parity, queries, repairs, pacing); a loss-report thread reads the
// receivers' reports on p+2. Made by RMCreateSender, ended by Release. JoinSession,
// LeaveSession, SendPayload and SendFrame come from the owner's thread (one at a time);
// the counters may be read from any thread.
#pragma once

#include <atomic>
#include <thread>

#include "Library/LibComm/PipeEvent.h"
#include "Library/LibNET/RmEvent.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/RmPacketBatch.h"
#include "Library/LibNET/RmSenderEngine.h"
#include "Library/LibNET/UdpSocket.h"

class CReliableMulticastSender final : public IReliableMulticastSender, private IRmSenderWorld {
public:
    // The sender receives its receivers' reports on the session's port + this.
    static constexpr uint16_t kReportPortOffset = 2;

    CReliableMulticastSender() = default;

    void Release() override { delete this; }
    bool JoinSession(const char* localIp, const char* groupIp, uint16_t port, float kbps,
                     float windowSeconds, int flush, int horizonMode, float repairFactor,
                     uint16_t payloadSize, uint16_t k, int adaptiveRate) override;
    void LeaveSession() override;
    bool SendPayload(const void* data, uint16_t length, uint32_t timeoutMs, int first, int last,
                     int newHorizon) override;
    bool SendFrame(const void* data, uint32_t length, uint32_t timeoutMs, int newHorizon) override;
    void QueryWhenSent() override;
    void SetQueueSeconds(float seconds) override { m_queueSeconds = seconds; }
    uint32_t GetSentPacketCount() override { return m_engine.PacketsSent(); }
    double GetSentBytes() override { return m_engine.BytesSent(); }
    void SetRepairCallback(IRepairCallback* callback) override {
        m_engine.SetRepairCallback(callback);
    }

    uint32_t Session() const { return m_engine.Session(); }

private:
    ~CReliableMulticastSender() override { LeaveSession(); }

    // IRmSenderWorld, on the send thread.
    double NowMs() override;
    void SleepMs(uint32_t ms) override;
    void WaitForWork(uint32_t ms) override;
    bool SendData(std::span<const uint8_t> packet) override;
    bool SendQuery(std::span<const uint8_t> packet) override;
    void OnQueueSpace(int freeBuffers) override;
    bool Running() override { return m_running; }
    // Before the send thread pauses: held packets leave and a waiting caller hears of space.
    void BeforePause();

    void SendThreadProc();
    void ReceiveThreadProc();

    std::atomic<bool> m_running{false};
    std::thread m_sendThread;
    std::thread m_reportThread;
    CEvent m_sendEvent;
    CEvent m_notFullEvent;
    CRmSenderEngine m_engine;
    CIPAddress m_dataDestination;
    CIPAddress m_queryDestination;
    CRmPacketBatch m_batch;           // send thread only
    bool m_spaceUnannounced = false;  // send thread only
    CUDPSocket m_dataSocket;          // send thread only
    CUDPSocket m_reportSocket;        // loss-report thread only
    CPipeEvent m_stop;
    bool m_broadcast = false;
    bool m_joined = false;
    float m_queueSeconds = 0;  // for the next JoinSession
};
