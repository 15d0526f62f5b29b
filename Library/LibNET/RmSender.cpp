#include "Library/LibNET/RmSender.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <random>

#include "Library/LibComm/WorkCount.h"
#include "Library/LibNET/RmSocketSupport.h"

namespace {
constexpr int kTimeToLive = 16;
constexpr int kReportReceiveBuffer = 65536;
}  // namespace

bool CReliableMulticastSender::JoinSession(const char* localIp, const char* groupIp, uint16_t port,
                                           float kbps, float windowSeconds, int flush,
                                           int horizonMode, float repairFactor,
                                           uint16_t payloadSize, uint16_t k, int adaptiveRate) {
    // A second join would orphan running threads.
    if (m_sendThread.joinable() || m_reportThread.joinable()) return false;

    std::mt19937 random(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                              reinterpret_cast<uintptr_t>(this)));
    RmSenderConfig config;
    config.session = random();
    config.kbps = kbps;
    config.windowSeconds = windowSeconds;
    config.flush = flush;
    config.horizonMode = horizonMode;
    config.repairFactor = repairFactor;
    config.payloadSize = payloadSize;
    config.k = k;
    config.adaptiveRate = adaptiveRate;
    config.queueSeconds = m_queueSeconds;
    if (!m_engine.Start(config, this)) {
        LeaveSession();
        return false;
    }

    const uint32_t local = rm::ParseIPv4(localIp);
    const uint32_t group = rm::ParseIPv4(groupIp);
    const CIPAddress localAddress(CIpAddress(local, 0));
    // The report port first: the data socket's ephemeral port is then never the same.
    if (!m_reportSocket.Create(localAddress,
                               CIpAddress::FromHostPort(0, port + kReportPortOffset)) ||
        !m_reportSocket.SetRecvBufferSize(kReportReceiveBuffer) ||
        !m_dataSocket.Create(localAddress, CIPAddress()) ||
        !m_dataSocket.SetSendBufferSize(2 * std::max<int>(payloadSize + 13, 12)) ||
        !m_dataSocket.SetTTL(kTimeToLive)) {
        LeaveSession();
        return false;
    }
    // Data and parity packets of a batch share one length but for a flush or a short last one.
    m_dataSocket.SegmentBatches();
    m_dataDestination = CIpAddress::FromHostPort(group, port);
    m_queryDestination = CIpAddress::FromHostPort(group, port + 1);
    if (rm::EndsIn255(group)) {
        m_broadcast = true;
        if (!m_dataSocket.EnableBroadcast() || !m_reportSocket.EnableBroadcast()) {
            LeaveSession();
            return false;
        }
    } else if (IsMulticastAddress(group)) {
        if (!m_reportSocket.JoinMulticastGroup(m_dataDestination, localAddress)) {
            LeaveSession();
            return false;
        }
        m_joined = true;
    }

    if (!m_stop.InitEvent()) {
        LeaveSession();
        return false;
    }
    m_batch.Create(rm::kFecHeaderSize + rm::kChunkHeadSize + payloadSize);
    m_spaceUnannounced = false;
    m_sendEvent.Reset();
    m_notFullEvent.Reset();
    m_running = true;
    m_sendThread = std::thread(&CReliableMulticastSender::SendThreadProc, this);
    m_reportThread = std::thread(&CReliableMulticastSender::ReceiveThreadProc, this);
    return true;
}

void CReliableMulticastSender::LeaveSession() {
    m_running = false;
    m_sendEvent.Set();
    m_notFullEvent.Set();
    if (m_sendThread.joinable()) m_sendThread.join();
    if (m_reportThread.joinable()) {
        m_stop.SetEvent();
        m_reportThread.join();
    }
    m_stop.DestroyEvent();
    if (m_broadcast) {
        m_dataSocket.DisableBroadcast();
        m_reportSocket.DisableBroadcast();
    } else if (m_joined) {
        m_reportSocket.LeaveMulticastGroup();
    }
    m_broadcast = m_joined = false;
    m_dataSocket.Destroy();
    m_reportSocket.Destroy();
    m_engine.Stop();
}

bool CReliableMulticastSender::SendPayload(const void* data, uint16_t length, uint32_t timeoutMs,
                                           int first, int last, int newHorizon) {
    const double deadline = rm::MonotonicMs() + timeoutMs;
    while (m_running) {
        switch (m_engine.QueuePayload(data, length, first, last, newHorizon)) {
            case CRmSenderEngine::Queued::kQueuedIntoEmpty:
                m_sendEvent.Set();
                return true;
            case CRmSenderEngine::Queued::kQueued:
                return true;
            case CRmSenderEngine::Queued::kTooLong:
                return false;
            case CRmSenderEngine::Queued::kFull:
                break;
        }
        uint32_t wait = CEvent::kInfinite;
        if (timeoutMs != CEvent::kInfinite) {
            const double left = deadline - rm::MonotonicMs();
            if (left <= 0) return false;
            wait = static_cast<uint32_t>(left + 0.999);
        }
        if (!m_notFullEvent.Wait(wait)) return false;
    }
    return false;
}

bool CReliableMulticastSender::SendFrame(const void* data, uint32_t length, uint32_t timeoutMs,
                                         int newHorizon) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    RmFrameCutter cutter(length, m_engine.PayloadSize());
    RmFrameCutter::Piece piece;
    while (cutter.Next(piece)) {
        if (!SendPayload(bytes + piece.offset, piece.length, timeoutMs, piece.first, piece.last,
                         piece.first ? newHorizon : 0)) {
            return false;
        }
    }
    return true;
}

void CReliableMulticastSender::QueryWhenSent() {
    m_engine.QueryWhenSent();
    m_sendEvent.Set();  // the send thread may be idle until the round's end
}

double CReliableMulticastSender::NowMs() { return rm::MonotonicMs(); }

void CReliableMulticastSender::SleepMs(uint32_t ms) {
    BeforePause();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CReliableMulticastSender::WaitForWork(uint32_t ms) {
    BeforePause();
    m_sendEvent.Wait(ms);
}

bool CReliableMulticastSender::SendData(std::span<const uint8_t> packet) {
    switch (m_batch.Add(packet)) {
        case CRmPacketBatch::Added::kHeld:
            return true;
        case CRmPacketBatch::Added::kNowFull:
            m_batch.Flush(m_dataSocket, m_dataDestination);
            return true;
        case CRmPacketBatch::Added::kTooLarge:
            break;
    }
    return false;
}

bool CReliableMulticastSender::SendQuery(std::span<const uint8_t> packet) {
    // The query names the newest group: the data before it must be out first.
    m_batch.Flush(m_dataSocket, m_dataDestination);
    unsigned sent = 0;
    return m_dataSocket.Send(packet.data(), static_cast<unsigned>(packet.size()), sent,
                             m_queryDestination);
}

void CReliableMulticastSender::OnQueueSpace(int freeBuffers) {
    // A caller blocked on a full queue is woken once half the queue is free, or when this
    // thread pauses: one wake-up per packet would cost more than the packet.
    if (freeBuffers >= m_engine.QueueBuffers() / 2) {
        m_spaceUnannounced = false;
        m_notFullEvent.Set();
    } else {
        m_spaceUnannounced = true;
    }
}

void CReliableMulticastSender::BeforePause() {
    m_batch.Flush(m_dataSocket, m_dataDestination);
    if (m_spaceUnannounced) {
        m_spaceUnannounced = false;
        m_notFullEvent.Set();
    }
}

void CReliableMulticastSender::SendThreadProc() {
    const work::Counted thread(work::Part::Thread);
    while (m_running) m_engine.Step();
    m_batch.Flush(m_dataSocket, m_dataDestination);
}

void CReliableMulticastSender::ReceiveThreadProc() {
    const work::Counted thread(work::Part::Thread);
    std::array<uint8_t, rm::kMaxDatagram> buffer{};
    // poll rather than select: a descriptor above FD_SETSIZE would overrun an fd_set.
    pollfd watched[2] = {{m_reportSocket.GetDescriptor(), POLLIN, 0},
                         {m_stop.GetReadEvent(), POLLIN, 0}};
    while (m_running) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[1].revents != 0 || !m_running) return;
        // A pending socket error is cleared by the read that reports it.
        if (!(watched[0].revents & (POLLIN | POLLERR))) continue;
        unsigned received = 0;
        CIPAddress source;
        if (m_reportSocket.Receive(buffer.data(), buffer.size(), received, source)) {
            m_engine.OnLossReport(std::span<const uint8_t>(buffer.data(), received), NowMs());
        }
    }
}

IReliableMulticastSender* RMCreateSender() { return new (std::nothrow) CReliableMulticastSender(); }
