#include "Library/LibNET/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "Library/LibComm/Log.h"
#include "Library/LibNET/OwnPorts.h"

namespace {

bool SetOption(int fd, int level, int name, int value) {
    return setsockopt(fd, level, name, &value, sizeof value) == 0;
}

// Only a chosen port is shared. The kernel may hand a sharing socket an ephemeral port that
// another sharing socket receives on, and unicast datagrams to that port then reach the newcomer.
bool ShareChosenPort(int fd, uint16_t port) {
    return port == 0 || SetOption(fd, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool ChangeMembership(int fd, int option, uint32_t group, uint32_t interfaceAddress) {
    ip_mreq request{};
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = interfaceAddress;
    return ownports::ChangeMembership(fd, option, request);
}

bool SendDatagram(int fd, const void* data, size_t length, const CIpAddress& to,
                  CLossInjector& loss, ssize_t& sent) {
    if (loss.DropSend()) {
        sent = static_cast<ssize_t>(length);  // lost on the wire, as far as the sender can tell
        return true;
    }
    const sockaddr_in raw = to.ToSockaddr();
    sent =
        sendto(fd, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&raw), sizeof raw);
    return sent >= 0;
}

}  // namespace

// ---- CUdpSocket ----

CUdpSocket::~CUdpSocket() { Destroy(); }

bool CUdpSocket::Open() {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    m_loss.Rearm();
    return true;
}

bool CUdpSocket::Fail(const char* function) {
    const int error = errno;
    Log::printLog(0, 0, __FILE__, function, __LINE__, "Network::%s.\n", std::strerror(error));
    Destroy();
    errno = error;
    return false;
}

bool CUdpSocket::CreateSender(const CIpAddress& local, const CIpAddress& destination) {
    if (IsOpen()) Destroy();
    if (!Open()) return false;
    if (!ShareChosenPort(m_fd, local.port()) || !ownports::Bind(m_fd, local))
        return Fail("CreateSender");
    if (destination.IsMulticast()) {
        if (!ChangeMembership(m_fd, IP_ADD_MEMBERSHIP, destination.address(), local.address())) {
            return Fail("CreateSender");
        }
        // Leave on the chosen interface, not wherever the routing table points.
        if (local.address() != 0) {
            in_addr outgoing{};
            outgoing.s_addr = local.address();
            if (setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) != 0) {
                return Fail("CreateSender");
            }
        }
    } else if (!SetOption(m_fd, SOL_SOCKET, SO_BROADCAST, 1)) {
        return Fail("CreateSender");
    }
    if (!SetOption(m_fd, SOL_SOCKET, SO_SNDBUF, kSendBufferBytes)) return Fail("CreateSender");
    m_local = local;
    m_remote = destination;
    return true;
}

bool CUdpSocket::Create(const CIpAddress& local, const CIpAddress& group) {
    if (IsOpen()) Destroy();
    if (!Open()) return false;
    if (!SetOption(m_fd, SOL_SOCKET, SO_REUSEADDR, 1)) return Fail("Create");
    if (!ownports::Bind(m_fd, CIpAddress(INADDR_ANY, group.port()))) return Fail("Create");
    if (group.IsMulticast()) {
        if (!ChangeMembership(m_fd, IP_ADD_MEMBERSHIP, group.address(), local.address())) {
            return Fail("Create");
        }
    } else if (!SetOption(m_fd, SOL_SOCKET, SO_BROADCAST, 1)) {
        return Fail("Create");
    }
    if (!SetOption(m_fd, SOL_SOCKET, SO_RCVBUF, kReceiveBufferBytes) ||
        !SetOption(m_fd, SOL_SOCKET, SO_SNDBUF, kSendBufferBytes)) {
        return Fail("Create");
    }
    m_local = local;
    m_remote = group;
    return true;
}

bool CUdpSocket::Destroy() {
    if (!IsOpen()) return false;
    if (m_remote.IsMulticast()) {
        ChangeMembership(m_fd, IP_DROP_MEMBERSHIP, m_remote.address(), m_local.address());
    }
    ownports::Forget(m_fd);
    close(m_fd);
    m_fd = -1;
    return true;
}

bool CUdpSocket::Send(const void* data, unsigned long length) {
    return SendTo(data, length, m_remote);
}

bool CUdpSocket::SendTo(const void* data, unsigned long length, const CIpAddress& address) {
    if (!IsOpen()) return false;
    ssize_t sent = 0;
    return SendDatagram(m_fd, data, length, address, m_loss, sent) &&
           static_cast<unsigned long>(sent) == length;
}

bool CUdpSocket::ReceiveFrom(void* buffer, unsigned long size, unsigned& received,
                             unsigned& sourceIp) {
    if (!IsOpen()) return false;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t got =
        recvfrom(m_fd, buffer, size, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) return false;
    if (m_loss.DropReceive()) {
        errno = EAGAIN;
        return false;
    }
    received = static_cast<unsigned>(got);
    sourceIp = from.sin_addr.s_addr;
    return true;
}

// ---- CUDPSocket ----

CUDPSocket::~CUDPSocket() { Destroy(); }

bool CUDPSocket::Create(const CIPAddress& local, const CIPAddress& bindAddress) {
    if (m_fd >= 0) return false;
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    if (!ShareChosenPort(m_fd, bindAddress.port()) ||
        !ownports::Bind(m_fd, CIpAddress(INADDR_ANY, bindAddress.port()))) {
        const int error = errno;
        close(m_fd);
        m_fd = -1;
        errno = error;
        return false;
    }
    m_loss.Rearm();
    m_local = local;
    return true;
}

bool CUDPSocket::Destroy() {
    if (m_fd < 0) return false;
    ownports::Forget(m_fd);
    close(m_fd);
    m_fd = -1;
    return true;
}

bool CUDPSocket::SetIntOption(int level, int name, int value) {
    return m_fd >= 0 && SetOption(m_fd, level, name, value);
}

bool CUDPSocket::SetTTL(int ttl) { return SetIntOption(IPPROTO_IP, IP_TTL, ttl); }
bool CUDPSocket::SetSendBufferSize(int bytes) { return SetIntOption(SOL_SOCKET, SO_SNDBUF, bytes); }
bool CUDPSocket::SetRecvBufferSize(int bytes) { return SetIntOption(SOL_SOCKET, SO_RCVBUF, bytes); }
bool CUDPSocket::EnableBroadcast() { return SetIntOption(SOL_SOCKET, SO_BROADCAST, 1); }
bool CUDPSocket::DisableBroadcast() { return SetIntOption(SOL_SOCKET, SO_BROADCAST, 0); }

bool CUDPSocket::JoinMulticastGroup(const CIPAddress& group, const CIPAddress& interfaceAddress) {
    if (m_fd < 0 || !group.IsMulticast()) return false;
    m_group = group;
    m_interface = interfaceAddress;
    return ChangeMembership(m_fd, IP_ADD_MEMBERSHIP, group.address(), interfaceAddress.address());
}

bool CUDPSocket::LeaveMulticastGroup() {
    if (m_fd < 0 || !m_group.IsMulticast()) return false;
    return ChangeMembership(m_fd, IP_DROP_MEMBERSHIP, m_group.address(), m_interface.address());
}

bool CUDPSocket::Send(const void* data, unsigned length, unsigned& sent,
                      const CIPAddress& address) {
    if (m_fd < 0) return false;
    ssize_t count = 0;
    if (!SendDatagram(m_fd, data, length, address, m_loss, count)) return false;
    sent = static_cast<unsigned>(count);
    return true;
}

size_t CUDPSocket::SendBatch(std::span<const std::span<const uint8_t>> datagrams,
                             const CIPAddress& address) {
    if (m_fd < 0) return 0;
    constexpr size_t kMost = 64;
    const sockaddr_in raw = address.ToSockaddr();
    std::array<iovec, kMost> pieces{};
    std::array<mmsghdr, kMost> messages{};
    size_t dropped = 0;
    unsigned count = 0;
    for (const auto& datagram : datagrams.first(std::min(datagrams.size(), kMost))) {
        if (m_loss.DropSend()) {
            ++dropped;  // lost on the wire, as far as the sender can tell
            continue;
        }
        pieces[count] = {const_cast<uint8_t*>(datagram.data()), datagram.size()};
        msghdr& header = messages[count].msg_hdr;
        header.msg_name = const_cast<sockaddr_in*>(&raw);
        header.msg_namelen = sizeof raw;
        header.msg_iov = &pieces[count];
        header.msg_iovlen = 1;
        ++count;
    }
    if (m_segment && count >= 2) {
        const size_t segment = pieces[0].iov_len;
        bool even = segment != 0;
        for (unsigned i = 1; i < count && even; ++i)
            even = pieces[i].iov_len == segment || (i + 1 == count && pieces[i].iov_len < segment);
        if (even && SendSegmented(std::span<const iovec>(pieces.data(), count), segment, raw))
            return dropped + count;
    }
    unsigned done = 0;
    while (done < count) {
        const int sent = sendmmsg(m_fd, messages.data() + done, count - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) break;
        done += static_cast<unsigned>(sent);
    }
    return dropped + done;
}

bool CUDPSocket::SendSegmented(std::span<const iovec> pieces, size_t segment,
                               const sockaddr_in& to) {
#ifdef UDP_SEGMENT
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint16_t))] = {};
    msghdr header{};
    header.msg_name = const_cast<sockaddr_in*>(&to);
    header.msg_namelen = sizeof to;
    header.msg_iov = const_cast<iovec*>(pieces.data());
    header.msg_iovlen = pieces.size();
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* option = CMSG_FIRSTHDR(&header);
    option->cmsg_level = SOL_UDP;
    option->cmsg_type = UDP_SEGMENT;
    option->cmsg_len = CMSG_LEN(sizeof(uint16_t));
    const uint16_t size = static_cast<uint16_t>(segment);
    std::memcpy(CMSG_DATA(option), &size, sizeof size);
    ssize_t sent = 0;
    do {
        sent = sendmsg(m_fd, &header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0) return true;
    // A kernel or route without segmentation says so at once; a full buffer is left to the
    // one-by-one path, which waits for room as before.
    if (errno == EINVAL || errno == EIO || errno == EMSGSIZE || errno == ENOPROTOOPT ||
        errno == EOPNOTSUPP)
        m_segment = false;
    return false;
#else
    (void)pieces;
    (void)segment;
    (void)to;
    m_segment = false;
    return false;
#endif
}

size_t CUDPSocket::ReceiveBatch(std::span<uint8_t> slots, size_t slotSize,
                                std::span<unsigned> lengths, std::span<CIPAddress> sources) {
    constexpr size_t kMost = 64;
    if (m_fd < 0 || slotSize == 0) return 0;
    const size_t wanted =
        std::min({kMost, slots.size() / slotSize, lengths.size(), sources.size()});
    std::array<iovec, kMost> pieces{};
    std::array<sockaddr_in, kMost> from{};
    std::array<mmsghdr, kMost> messages{};
    for (size_t i = 0; i < wanted; ++i) {
        pieces[i] = {slots.data() + i * slotSize, slotSize};
        msghdr& header = messages[i].msg_hdr;
        header.msg_name = &from[i];
        header.msg_namelen = sizeof from[i];
        header.msg_iov = &pieces[i];
        header.msg_iovlen = 1;
    }
    int got = 0;
    do {
        got = recvmmsg(m_fd, messages.data(), static_cast<unsigned>(wanted), MSG_DONTWAIT, nullptr);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return 0;
    size_t kept = 0;
    for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
        if (m_loss.DropReceive()) continue;
        const size_t length = std::min<size_t>(messages[i].msg_len, slotSize);
        if (kept != i)
            std::copy_n(slots.data() + i * slotSize, length, slots.data() + kept * slotSize);
        lengths[kept] = static_cast<unsigned>(length);
        sources[kept] = CIPAddress(CIpAddress::FromSockaddr(from[i]));
        ++kept;
    }
    return kept;
}

bool CUDPSocket::Receive(void* buffer, unsigned size, unsigned& received, CIPAddress& source) {
    if (m_fd < 0) return false;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t got =
        recvfrom(m_fd, buffer, size, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) return false;
    if (m_loss.DropReceive()) {
        errno = EAGAIN;
        return false;
    }
    received = static_cast<unsigned>(got);
    source = CIPAddress(CIpAddress::FromSockaddr(from));
    return true;
}
