#include "Library/LibNET/RmReceiver.h"

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include "Library/LibComm/WorkCount.h"
#include "Library/LibNET/RmSocketSupport.h"

namespace {
constexpr int kTimeToLive = 16;
constexpr int kReportSendBuffer = 2880;     // two full reports
constexpr int kDataReceiveBuffer = 655360;  // 640 KiB on each of the data and query ports
constexpr int kDatagramsPerWakeUp = 64;
constexpr int kDatagramsBeforeAnswer = 1024;  // more than the receive buffer holds
constexpr size_t kDatagramsPerCall = 16;
}  // namespace

bool CReliableMulticastReceiver::JoinSession(const char* localIp, const char* groupIp,
                                             uint16_t port, float kbps, float windowSeconds,
                                             uint16_t payloadSize, uint16_t k) {
    if (m_thread.joinable()) return false;
    const uint32_t local = rm::ParseIPv4(localIp);
    const uint32_t group = rm::ParseIPv4(groupIp);
    const CIPAddress localAddress(CIpAddress(local, 0));
    const CIPAddress dataAddress = CIpAddress::FromHostPort(group, port);
    const CIPAddress queryAddress = CIpAddress::FromHostPort(group, port + 1);
    m_port = port;
    m_broadcast = rm::EndsIn255(group);

    if (!m_engine.Start(kbps, windowSeconds, payloadSize, k)) {
        LeaveSession();
        return false;
    }
    m_windowGroups = static_cast<uint32_t>(m_engine.WindowGroups());
    // The session's ports first: the report socket's ephemeral port is then never one of them.
    if (!m_dataSocket.Create(localAddress, dataAddress) ||
        !m_querySocket.Create(localAddress, queryAddress) ||
        !m_dataSocket.SetRecvBufferSize(kDataReceiveBuffer) ||
        !m_querySocket.SetRecvBufferSize(kDataReceiveBuffer) ||
        !m_reportSocket.Create(localAddress, CIPAddress()) ||
        (m_broadcast && !m_reportSocket.EnableBroadcast()) ||
        !m_reportSocket.SetSendBufferSize(kReportSendBuffer) ||
        !m_reportSocket.SetTTL(kTimeToLive)) {
        LeaveSession();
        return false;
    }
    if (m_broadcast) {
        if (!m_dataSocket.EnableBroadcast() || !m_querySocket.EnableBroadcast()) {
            LeaveSession();
            return false;
        }
    } else if (IsMulticastAddress(group)) {
        m_joined = true;
        if (!m_dataSocket.JoinMulticastGroup(dataAddress, localAddress) ||
            !m_querySocket.JoinMulticastGroup(queryAddress, localAddress)) {
            LeaveSession();
            return false;
        }
    }
    if (!m_stop.InitEvent()) {
        LeaveSession();
        return false;
    }
    // Non-blocking reads let one wake-up drain a burst rather than poll once per datagram,
    // so the kernel buffer does not overflow at high rates.
    for (const int fd : {m_dataSocket.GetDescriptor(), m_querySocket.GetDescriptor()}) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
            LeaveSession();
            return false;
        }
    }
    m_buffer.assign(std::max<size_t>(m_engine.ReceiveSize(), rm::kMaxDatagram), 0);
    m_batch.assign(kDatagramsPerCall * m_engine.ReceiveSize(), 0);
    m_report.assign(rm::kMaxDatagram, 0);
    m_running = true;
    m_thread = std::thread(&CReliableMulticastReceiver::ThreadProc, this);
    return true;
}

void CReliableMulticastReceiver::LeaveSession() {
    m_running = false;
    if (m_thread.joinable()) {
        m_stop.SetEvent();
        m_thread.join();
    }
    m_stop.DestroyEvent();
    if (m_broadcast) {
        m_dataSocket.DisableBroadcast();
        m_querySocket.DisableBroadcast();
        m_reportSocket.DisableBroadcast();
    } else if (m_joined) {
        m_dataSocket.LeaveMulticastGroup();
        m_querySocket.LeaveMulticastGroup();
    }
    m_broadcast = m_joined = false;
    m_buffer.clear();
    m_batch.clear();
    m_engine.Stop();
    m_dataSocket.Destroy();
    m_querySocket.Destroy();
    m_reportSocket.Destroy();
    m_pendingGroups = 0;
    m_windowGroups = 0;
}

void CReliableMulticastReceiver::ThreadProc() {
    const work::Counted thread(work::Part::Thread);
    // poll rather than select: a descriptor above FD_SETSIZE would overrun an fd_set.
    pollfd watched[3] = {{m_dataSocket.GetDescriptor(), POLLIN, 0},
                         {m_querySocket.GetDescriptor(), POLLIN, 0},
                         {m_stop.GetReadEvent(), POLLIN, 0}};
    while (m_running) {
        if (poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[2].revents != 0 || !m_running) return;
        // A pending socket error is cleared by the read that reports it.
        // Bounded, so that queries are answered between bursts.
        if (watched[0].revents & (POLLIN | POLLERR)) OnDataReadable(kDatagramsPerWakeUp);
        if (watched[1].revents & (POLLIN | POLLERR)) OnQueryReadable();
        m_pendingGroups = static_cast<uint32_t>(m_engine.HeldGroups());
    }
}

void CReliableMulticastReceiver::OnDataReadable(int most) {
    // Longer datagrams are cut at the receive size: no valid packet is longer.
    const size_t size = m_engine.ReceiveSize();
    for (int taken = 0; taken < most && m_running;) {
        std::array<unsigned, kDatagramsPerCall> lengths{};
        std::array<CIPAddress, kDatagramsPerCall> sources{};
        const size_t count = m_dataSocket.ReceiveBatch(m_batch, size, lengths, sources);
        for (size_t i = 0; i < count; ++i) {
            m_engine.OnDataPacket(std::span<const uint8_t>(m_batch.data() + i * size, lengths[i]),
                                  sources[i].address(), sources[i].hostPort());
        }
        if (count < kDatagramsPerCall) return;  // drained (or the loss hook took some)
        taken += static_cast<int>(count);
    }
}

void CReliableMulticastReceiver::OnQueryReadable() {
    unsigned received = 0;
    CIPAddress source;
    const unsigned size = static_cast<unsigned>(m_engine.ReceiveSize());
    if (!m_querySocket.Receive(m_buffer.data(), size, received, source)) return;
    // The sender sent its data before the query: what still waits in the socket would be
    // reported lost and repaired for nothing.
    OnDataReadable(kDatagramsBeforeAnswer);
    const size_t length =
        m_engine.OnQueryPacket(std::span<const uint8_t>(m_buffer.data(), received),
                               source.address(), source.hostPort(), m_report);
    if (length == 0) return;
    unsigned sent = 0;
    m_reportSocket.Send(m_report.data(), static_cast<unsigned>(length), sent,
                        CIpAddress::FromHostPort(source.address(), m_port + 2));
}

IReliableMulticastReceiver* RMCreateReceiver(IReliableMulticastReceiver::ICallback* callback,
                                             uint32_t context) {
    return new (std::nothrow) CReliableMulticastReceiver(callback, context);
}
