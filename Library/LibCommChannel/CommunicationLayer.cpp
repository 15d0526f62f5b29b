#include <poll.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>

#include "Library/LibComm/Log.h"
#include "Library/LibCommChannel/CommunicationLayerImpl.h"
#include "Library/LibCommChannel/RefPtr.h"

ICommunicationLayer* CreateCommunicationLayer(IEventItemManager* eventManager) {
    timeval now{};
    gettimeofday(&now, nullptr);
    return new CCommunicationLayer(eventManager, SteadyClockMs,
                                   static_cast<uint32_t>(now.tv_sec * 1000003u + now.tv_usec));
}

CCommunicationLayer::CCommunicationLayer(IEventItemManager* eventManager, ChannelClock clock,
                                         uint32_t seed)
    : CChannelEngine(eventManager, std::move(clock), seed) {}

CCommunicationLayer::~CCommunicationLayer() { Shutdown(); }

bool CCommunicationLayer::IsRunning() {
    std::lock_guard<std::mutex> hold(m_lifeMutex);
    return m_thread.joinable();
}

bool CCommunicationLayer::CreateSockets() {
    const uint32_t local = GetLocalAddress();
    const uint32_t group = GetComAddress();
    const uint16_t port = GetComPort();
    // The layer's port first: the sender's ephemeral port is then never the same.
    return m_receiver.Create(CIpAddress::FromHostPort(local, port),
                             CIpAddress::FromHostPort(group, port)) &&
           m_sender.CreateSender(CIpAddress::FromHostPort(local, 0),
                                 CIpAddress::FromHostPort(group, port));
}

int CCommunicationLayer::Startup(uint32_t localAddress, uint32_t groupAddress, uint16_t port) {
    std::lock_guard<std::mutex> life(m_lifeMutex);
    if (m_thread.joinable()) return 1;
    SetEndpoint(localAddress, groupAddress, port);
    bool ok = false;
    {
        std::lock_guard<std::mutex> sockets(m_socketMutex);
        ok = CreateSockets();
    }
    ok = ok && m_stop.InitEvent() && m_wake.InitEvent();
    if (ok) {
        EnableTimeouts(true);
        try {
            m_thread = std::thread([this] { ThreadProc(); });
        } catch (const std::system_error&) {
            ok = false;
        }
    }
    if (!ok) {
        StopLocked();
        return 0;
    }
    return 1;
}

void CCommunicationLayer::Shutdown() {
    std::lock_guard<std::mutex> life(m_lifeMutex);
    StopLocked();
}

void CCommunicationLayer::StopLocked() {
    if (m_thread.joinable()) {
        m_stop.SetEvent();
        // The thread may sit in a full event ring that nobody drains any more.
        RefPtr<IEventItemManager> events = RefPtr<IEventItemManager>::Adopt(GetEventManager());
        if (events) events->InterruptProducers();
        m_thread.join();
        if (events) events->ResumeProducers();
    }
    m_stop.DestroyEvent();
    m_wake.DestroyEvent();
    {
        std::lock_guard<std::mutex> sockets(m_socketMutex);
        m_sender.Destroy();
        m_receiver.Destroy();
    }
    EnableTimeouts(false);
    FinishCycle();
}

int CCommunicationLayer::ResetSocket() {
    std::lock_guard<std::mutex> sockets(m_socketMutex);
    if (!m_sender.IsOpen()) return 1;
    m_sender.Destroy();
    m_receiver.Destroy();
    CreateSockets();  // the thread picks up the new receiver at its next wait
    return 1;
}

void CCommunicationLayer::SendDatagram(const uint8_t* data, uint32_t length, const CIpAddress& to) {
    std::lock_guard<std::mutex> sockets(m_socketMutex);
    m_sender.SendTo(data, length, to);  // a failed send is repeated by the transaction's timers
}

int CCommunicationLayer::WaitMs() {
    const auto next = NextDeadline();
    if (!next) return kMaxWaitMs;
    const uint64_t now = NowMs();
    if (*next <= now) return 0;
    return *next - now < static_cast<uint64_t>(kMaxWaitMs) ? static_cast<int>(*next - now)
                                                           : kMaxWaitMs;
}

void CCommunicationLayer::ThreadProc() {
    m_networkThread = std::this_thread::get_id();
    uint8_t datagram[kDatagramBytes];
    for (;;) {
        int receiverFd = -1;
        {
            std::lock_guard<std::mutex> sockets(m_socketMutex);
            receiverFd = m_receiver.GetDescriptor();
        }
        pollfd waits[3] = {{m_stop.GetReadEvent(), POLLIN, 0},
                           {m_wake.GetReadEvent(), POLLIN, 0},
                           {receiverFd, POLLIN, 0}};
        const int ready = poll(waits, 3, WaitMs());
        if (ready < 0) {
            // A signal only interrupts the wait; any other failure is retried next cycle.
            if (errno != EINTR) ORV_LOG(2, 0, "***** CCommunicationLayer Select Failed! ******");
            continue;
        }
        if (waits[0].revents & POLLIN) {
            ORV_LOG(2, 0, "***** bRunning = FALSE; ******");
            ORV_LOG(2, 0, " threadPro end");
            return;
        }
        if (waits[1].revents & POLLIN) m_wake.UnlockResetEvent();
        if (waits[2].revents & POLLIN) {
            unsigned received = 0;
            unsigned source = 0;
            bool ok = false;
            {
                std::lock_guard<std::mutex> sockets(m_socketMutex);
                ok = m_receiver.GetDescriptor() == receiverFd &&
                     m_receiver.ReceiveFrom(datagram, sizeof datagram, received, source);
            }
            if (ok) RouteDatagram(datagram, received, source);
        }
        SendPending(*this);
        FireDueTimeouts();
        FinishCycle();
    }
}
