#include "Library/LibNET/RmReceiver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include "Library/LibComm/WorkCount.h"
#include "Library/LibNET/RmSocketSupport.h"

namespace {
constexpr int kTimeToLive = 16;
constexpr int kReportSendBuffer = 2880;  // two full reports
constexpr int kQueryReceiveBuffer = 655360;
// The data port holds this long of the session's rate, so a thread that waits for a core on a
// busy machine finds its datagrams still queued rather than dropped; never less than 640 KiB.
constexpr double kDataBufferSeconds = 0.08;
constexpr int kMinDataReceiveBuffer = 655360;
constexpr int kMaxDataReceiveBuffer = 16 << 20;
constexpr size_t kDatagramsPerCall = 16;
// Once datagrams come faster than this thread gets to them (a drain finds at least this many
// waiting) it naps between drains instead of sleeping on the sockets: a sleeper on a socket is
// woken by every datagram, and on a busy machine each of those wake-ups costs the sending side
// while this thread still waits for a core. It sleeps on the sockets again after this many
// empty naps in a row; a slower stream is read as each datagram comes.
constexpr int kNapMs = 1;
constexpr size_t kNapFromDatagrams = 8;
constexpr int kEmptyNapsBeforeSleep = 20;

int DataReceiveBuffer(float kbps) {
    const double bytes = static_cast<double>(kbps) * 128 * kDataBufferSeconds;
    return static_cast<int>(
        std::clamp<double>(bytes, kMinDataReceiveBuffer, kMaxDataReceiveBuffer));
}

// A privileged process may pass the system's cap on receive buffers; others get up to it.
bool SetLargeReceiveBuffer(int fd, int bytes) {
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0) return true;
    return setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}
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
        !SetLargeReceiveBuffer(m_dataSocket.GetDescriptor(), DataReceiveBuffer(kbps)) ||
        !m_querySocket.SetRecvBufferSize(kQueryReceiveBuffer) ||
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
    int granted = 0;
    socklen_t grantedLength = sizeof granted;
    m_dataBufferBytes = getsockopt(m_dataSocket.GetDescriptor(), SOL_SOCKET, SO_RCVBUF, &granted,
                                   &grantedLength) == 0 &&
                                granted > 0
                            ? static_cast<size_t>(granted)
                            : static_cast<size_t>(kMinDataReceiveBuffer);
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
    pollfd stopOnly[1] = {{m_stop.GetReadEvent(), POLLIN, 0}};
    int emptyNaps = kEmptyNapsBeforeSleep;  // asleep on the sockets
    while (m_running) {
        const bool napping = emptyNaps < kEmptyNapsBeforeSleep;
        const int ready = napping ? poll(stopOnly, 1, kNapMs) : poll(watched, 3, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((napping ? stopOnly[0].revents : watched[2].revents) != 0 || !m_running) return;
        // Both sockets are non-blocking: after a nap each is simply read until it is empty.
        // A pending socket error is cleared by the read that reports it.
        const bool data = napping || (watched[0].revents & (POLLIN | POLLERR)) != 0;
        const bool query = napping || (watched[1].revents & (POLLIN | POLLERR)) != 0;
        const size_t taken = data ? OnDataReadable() : 0;
        if (query) OnQueryReadable();
        if (taken >= kNapFromDatagrams || (napping && taken != 0)) {
            emptyNaps = 0;
        } else if (napping) {
            ++emptyNaps;
        }
        m_pendingGroups = static_cast<uint32_t>(m_engine.HeldGroups());
    }
}

size_t CReliableMulticastReceiver::OnDataReadable() {
    // Longer datagrams are cut at the receive size: no valid packet is longer. Read until the
    // socket is empty, but no more than its buffer can hold, so a sender faster than this
    // thread cannot keep it from the queries.
    const size_t size = m_engine.ReceiveSize();
    const size_t most = m_dataBufferBytes / 1024 + kDatagramsPerCall;
    size_t taken = 0;
    while (taken < most && m_running) {
        std::array<unsigned, kDatagramsPerCall> lengths{};
        std::array<CIPAddress, kDatagramsPerCall> sources{};
        const size_t count = m_dataSocket.ReceiveBatch(m_batch, size, lengths, sources);
        if (count == 0) break;  // empty (or the loss hook took all it read)
        for (size_t i = 0; i < count; ++i) {
            m_engine.OnDataPacket(std::span<const uint8_t>(m_batch.data() + i * size, lengths[i]),
                                  sources[i].address(), sources[i].hostPort());
        }
        taken += count;
    }
    return taken;
}

void CReliableMulticastReceiver::OnQueryReadable() {
    // Every query waiting is answered, each after the data that came before it.
    for (;;) {
        unsigned received = 0;
        CIPAddress source;
        const unsigned size = static_cast<unsigned>(m_engine.ReceiveSize());
        if (!m_querySocket.Receive(m_buffer.data(), size, received, source)) return;
        // The sender sent its data before the query: what still waits in the socket would be
        // reported lost and repaired for nothing.
        OnDataReadable();
        const size_t length =
            m_engine.OnQueryPacket(std::span<const uint8_t>(m_buffer.data(), received),
                                   source.address(), source.hostPort(), m_report);
        if (length == 0) continue;
        unsigned sent = 0;
        m_reportSocket.Send(m_report.data(), static_cast<unsigned>(length), sent,
                            CIpAddress::FromHostPort(source.address(), m_port + 2));
    }
}

IReliableMulticastReceiver* RMCreateReceiver(IReliableMulticastReceiver::ICallback* callback,
                                             uint32_t context) {
    return new (std::nothrow) CReliableMulticastReceiver(callback, context);
}
