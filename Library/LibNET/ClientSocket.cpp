#include "Library/LibNET/ClientSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

int ErrorOr(int fallback) { return errno != 0 ? errno : fallback; }

bool SetBlocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

}  // namespace

CClientSocket::~CClientSocket() {
    if (m_fd >= 0) close(m_fd);
}

int CClientSocket::Create() {
    if (m_fd >= 0) close(m_fd);
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_fd >= 0 ? 0 : ErrorOr(-1);
}

int CClientSocket::Destroy() {
    if (m_fd < 0) return -1;
    close(m_fd);
    m_fd = -1;
    return 0;
}

int CClientSocket::Bind(uint32_t ip, uint32_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = ip;
    local.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) return 0;
    const int error = ErrorOr(-1);
    Destroy();
    return error;
}

int CClientSocket::SetReuseAddr(int on) {
    return setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 ? 0 : ErrorOr(-1);
}

int CClientSocket::SetRecvBufferSize(int bytes) {
    return setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0 ? 0 : ErrorOr(-1);
}

int CClientSocket::Connect(uint32_t ip, uint32_t port, uint32_t timeoutMs) {
    if (m_fd < 0 || !SetBlocking(m_fd, false)) return -1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = ip;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) return 0;
    if (errno != EINPROGRESS) return ErrorOr(-1);
    pollfd writable{m_fd, POLLOUT, 0};
    const int ready = poll(&writable, 1, static_cast<int>(timeoutMs));
    if (ready == 0) return -1;
    if (ready < 0) return ErrorOr(-1);
    // Writable also means "failed": the pending error tells which.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return ErrorOr(-1);
    if (error != 0) return error;
    return SetBlocking(m_fd, true) ? 0 : ErrorOr(-1);
}

bool CStreamRingBuffer::Create(int capacity) {
    Destroy();
    if (capacity < 0) return false;
    m_store = new (std::nothrow) uint8_t[2 * static_cast<size_t>(capacity) + 1];
    if (!m_store) return false;
    m_capacity = capacity;
    m_read = 0;
    m_write = 0;
    return true;
}

void CStreamRingBuffer::Destroy() {
    delete[] m_store;
    m_store = nullptr;
    m_capacity = 0;
    m_read = 0;
    m_write = 0;
}
