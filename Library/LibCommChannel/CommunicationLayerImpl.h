// CCommunicationLayer: the real layer: a CChannelEngine driven by one network thread over two
// UDP sockets (a sender bound to the local address, a receiver on the channel's port and
// group). The thread waits at most 20 ms in poll for a datagram, a stop signal or a wake-up,
// then runs one engine cycle. Queuing a datagram onto an empty send list wakes it at once, and
// the wait never outlasts the earliest armed time-out.
//
// Owned through AddRef/Release; Startup/Shutdown/ResetSocket on the owner's thread.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "Library/LibComm/PipeEvent.h"
#include "Library/LibCommChannel/ChannelEngine.h"
#include "Library/LibNET/UdpSocket.h"

class CCommunicationLayer final : public CChannelEngine, private IDatagramSink {
public:
    static constexpr int kMaxWaitMs = 20;

    CCommunicationLayer(IEventItemManager* eventManager, ChannelClock clock, uint32_t seed);

    int ResetSocket() override;
    int Startup(uint32_t localAddress, uint32_t groupAddress, uint16_t port) override;
    void Shutdown() override;

    bool IsRunning();

private:
    ~CCommunicationLayer() override;
    void ThreadProc();
    void StopLocked();  // m_lifeMutex held
    int WaitMs();
    bool CreateSockets();  // m_socketMutex held
    void SendDatagram(const uint8_t* data, uint32_t length, const CIpAddress& to) override;
    // The network thread sends in the cycle it is in; only other threads need to wake it.
    void OnSendQueued() override {
        if (std::this_thread::get_id() != m_networkThread.load()) m_wake.SetEvent();
    }

    std::mutex m_lifeMutex;  // Startup, Shutdown
    std::thread m_thread;
    std::atomic<std::thread::id> m_networkThread{};
    CPipeEvent m_stop;
    CPipeEvent m_wake;

    std::mutex m_socketMutex;  // the sockets, against ResetSocket
    CUdpSocket m_sender;
    CUdpSocket m_receiver;
};
