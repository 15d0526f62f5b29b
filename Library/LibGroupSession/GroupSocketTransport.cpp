#include "Library/LibGroupSession/GroupSocketTransport.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "Library/LibComm/Log.h"
#include "Library/LibNET/OwnPorts.h"

CGroupSocketTransport::~CGroupSocketTransport() { Close(); }

uint32_t CGroupSocketTransport::NowMs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 +
                                 static_cast<uint64_t>(now.tv_usec) / 1000);
}

bool CGroupSocketTransport::Open(uint32_t localAddress, uint32_t groupAddress, uint16_t port,
                                 CGroupMember& engine) {
    Close();
    m_port = port;
    // The session's port first: the sender's ephemeral port is then never the same.
    if (!m_receiver.Create(CIpAddress::FromHostPort(localAddress, port),
                           CIpAddress::FromHostPort(groupAddress, port)))
        return false;
    if (!m_sender.CreateSender(CIpAddress::FromHostPort(localAddress, 0),
                               CIpAddress::FromHostPort(groupAddress, port))) {
        m_receiver.Destroy();
        return false;
    }
    if (!m_stop.InitEvent()) {
        Close();
        return false;
    }
    const uint32_t seed = static_cast<uint32_t>(time(nullptr)) ^ (localAddress << 16);
    m_thread = std::thread(&CGroupSocketTransport::ThreadProc, this, &engine, seed);
    return true;
}

bool CGroupSocketTransport::PortFree(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;  // nothing learnt: Open tells
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool held =
        !ownports::Bind(fd, CIpAddress::FromHostPort(INADDR_ANY, port)) && errno == EADDRINUSE;
    close(fd);
    return !held;
}

void CGroupSocketTransport::Close() {
    if (m_thread.joinable()) {
        m_stop.SetEvent();
        m_thread.join();
    }
    m_stop.DestroyEvent();
    if (m_sender.IsOpen()) m_sender.Destroy();
    if (m_receiver.IsOpen()) m_receiver.Destroy();
}

bool CGroupSocketTransport::SendToGroup(std::span<const uint8_t> datagram) {
    return m_sender.IsOpen() && m_sender.Send(datagram.data(), datagram.size());
}

bool CGroupSocketTransport::SendToAddress(uint32_t address, std::span<const uint8_t> datagram) {
    if (!m_sender.IsOpen() || address == 0) return false;
    return m_sender.SendTo(datagram.data(), datagram.size(),
                           CIpAddress::FromHostPort(address, m_port));
}

void CGroupSocketTransport::ThreadProc(CGroupMember* engine, uint32_t seed) {
    std::minstd_rand random(seed);
    std::uniform_int_distribution<uint32_t> interval(600, 2400);
    uint32_t t0 = m_clock();
    uint32_t wait = interval(random);
    uint8_t buffer[kGroupMaxDatagram];
    const int receiveFd = m_receiver.GetDescriptor();
    const int stopFd = m_stop.GetReadEvent();
    for (;;) {
        // poll, not select: a process with many sockets hands out descriptors past FD_SETSIZE.
        pollfd watched[] = {{receiveFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = poll(watched, 2, static_cast<int>(wait));
        if (ready < 0) {
            if (errno == EINTR) continue;
            ORV_LOG(2, 9, "CGroupMember: poll failed: %s", strerror(errno));
            return;
        }
        if (ready > 0 && watched[1].revents) return;
        if (ready > 0 && (watched[0].revents & POLLIN)) {
            unsigned received = 0, source = 0;
            if (m_receiver.ReceiveFrom(buffer, sizeof buffer, received, source))
                engine->ProcessPacket(source, std::span<const uint8_t>(buffer, received),
                                      m_clock());
        }
        const uint32_t now = m_clock();
        if (now - t0 > wait) {
            engine->ProcessTimeout(now);
            t0 = now;
        }
        wait = interval(random);
    }
}
