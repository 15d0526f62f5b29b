#include "Library/LibMiniMediaClient/TcpStream.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace {

constexpr uint32_t kStreamEvents = EPOLLIN | EPOLLRDHUP | EPOLLET;

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Media records and commands are written whole: waiting to coalesce their tails only adds
// latency to pictures and voice.
void SetNoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int OpenBoundSocket(const CSocketAddress& local) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(fd, local.Get(), local.Length()) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

CSocketAddress::CSocketAddress(uint32_t hostOrderIp, uint16_t port) {
    m_address.sin_addr.s_addr = htonl(hostOrderIp);
    m_address.sin_port = htons(port);
}

bool CStreamBufferQueue::Push(CTCPStreamBuffer* buffer) {
    if (buffer->m_bQueued) return false;
    buffer->m_bQueued = true;
    buffer->m_pNextInQueue = nullptr;
    if (m_tail != nullptr) {
        m_tail->m_pNextInQueue = buffer;
    } else {
        m_head = buffer;
    }
    m_tail = buffer;
    return true;
}

CTCPStreamBuffer* CStreamBufferQueue::Pop() {
    CTCPStreamBuffer* buffer = m_head;
    if (buffer == nullptr) return nullptr;
    m_head = buffer->m_pNextInQueue;
    if (m_head == nullptr) m_tail = nullptr;
    buffer->m_pNextInQueue = nullptr;
    buffer->m_bQueued = false;
    return buffer;
}

void CStreamBufferQueue::Clear() {
    while (Pop() != nullptr) {
    }
}

CTCPStream::CTCPStream(CIOEngine& engine)
    : m_engine(engine),
      m_deferredIO([this] { ProcessDeferredIO(); }),
      m_destroyHandler([this] { InternalProcessDestroied(); }) {}

CTCPStream::~CTCPStream() {
    m_engine.UnqueueDeferred(&m_destroyHandler);
    if (IsOpen()) Destroy();
    m_engine.UnqueueDeferred(&m_deferredIO);
}

bool CTCPStream::Create(const CSocketAddress& local) {
    if (IsOpen()) return false;
    m_bPendingDestroy = false;
    m_fd = OpenBoundSocket(local);
    if (m_fd < 0) return false;
    SetNoDelay(m_fd);
    // Write interest stays armed until the connection completes.
    if (!SetNonBlocking(m_fd) || !m_engine.AddEvent(m_fd, this, kStreamEvents | EPOLLOUT)) {
        close(m_fd);
        m_fd = -1;
        return false;
    }
    m_bWriteArmed = true;
    m_bConnected = false;
    return true;
}

bool CTCPStream::Connect(const CSocketAddress& remote) {
    if (!Usable()) return false;
    if (connect(m_fd, remote.Get(), remote.Length()) == 0) return true;
    return errno == EINPROGRESS || errno == EINTR;
}

bool CTCPStream::Attach(int fd, bool connected) {
    if (IsOpen() || fd < 0) return false;
    m_bPendingDestroy = false;
    if (!SetNonBlocking(fd) || !m_engine.AddEvent(fd, this, kStreamEvents)) return false;
    SetNoDelay(fd);
    m_fd = fd;
    m_bWriteArmed = false;
    m_bConnected = connected;
    return true;
}

void CTCPStream::Destroy() {
    m_bFailed = false;
    m_bConnected = false;
    m_bWritable = true;
    m_bReadable = true;
    m_bWriteArmed = false;
    m_engine.UnqueueDeferred(&m_deferredIO);
    if (m_fd >= 0) {
        m_engine.DeleteEvent(m_fd);
        close(m_fd);
        m_fd = -1;
    }
    m_sendQueue.Clear();
    m_receiveQueue.Clear();
}

bool CTCPStream::InitiateDestroy() {
    if (m_bPendingDestroy || !IsOpen()) return false;
    m_bPendingDestroy = true;
    m_engine.QueueDeferred(&m_destroyHandler);
    return true;
}

void CTCPStream::InternalProcessDestroied() {
    m_bPendingDestroy = false;
    Destroy();
    ProcessDestroied();
}

bool CTCPStream::ShutdownSend() { return IsOpen() && shutdown(m_fd, SHUT_WR) == 0; }

bool CTCPStream::QueueSend(CTCPStreamBuffer* buffer) {
    if (m_bPendingDestroy || buffer->GetDataLength() <= 0 || !m_sendQueue.Push(buffer)) {
        return false;
    }
    if (m_bWritable) m_engine.QueueDeferred(&m_deferredIO);
    return true;
}

bool CTCPStream::QueueReceive(CTCPStreamBuffer* buffer) {
    if (m_bPendingDestroy || buffer->GetFreeSpace() <= 0 || !m_receiveQueue.Push(buffer)) {
        return false;
    }
    if (m_bReadable) m_engine.QueueDeferred(&m_deferredIO);
    return true;
}

CSocketAddress CTCPStream::GetPeerAddress() const {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (m_fd < 0 || getpeername(m_fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        return {};
    }
    return CSocketAddress(peer);
}

void CTCPStream::OnRead() {
    if (!Usable()) return;
    m_bReadable = true;
    ReceiveLoop();
}

void CTCPStream::OnWrite() {
    if (!Usable()) return;
    if (!m_bConnected) {
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error != 0) {
            ErrorPath(error);
            return;
        }
        m_bConnected = true;
        ProcessConnected();
        if (!Usable()) return;
    }
    m_bWritable = true;
    SetWriteInterest(false);
    SendLoop();
}

void CTCPStream::OnError() {
    if (!Usable()) return;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    ErrorPath(error != 0 ? error : ECONNRESET);
}

void CTCPStream::ProcessDeferredIO() {
    if (!Usable()) return;
    if (m_bWritable) SendLoop();
    if (Usable() && m_bReadable) ReceiveLoop();
}

void CTCPStream::SetWriteInterest(bool armed) {
    if (armed == m_bWriteArmed || m_fd < 0) return;
    if (m_engine.ModifyEvent(m_fd, this, kStreamEvents | (armed ? uint32_t(EPOLLOUT) : 0u))) {
        m_bWriteArmed = armed;
    }
}

void CTCPStream::SendLoop() {
    while (Usable() && m_bWritable && !m_sendQueue.Empty()) {
        // The queued buffers leave in one gathered call: a channel connection holds a frame's
        // packets here, and a call per packet cost a system call each.
        iovec parts[kMaxGatheredBuffers];
        int count = 0;
        for (CTCPStreamBuffer* buffer = m_sendQueue.Front();
             buffer != nullptr && count < kMaxGatheredBuffers; buffer = buffer->m_pNextInQueue) {
            parts[count].iov_base = buffer->GetData(0);
            parts[count].iov_len = size_t(buffer->GetDataLength());
            ++count;
        }
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = size_t(count);
        const ssize_t sent = sendmsg(m_fd, &message, MSG_NOSIGNAL);
        if (sent > 0) {
            CompleteSent(size_t(sent));
        } else if (sent == 0) {
            m_bWritable = false;
            DisconnectedPath();
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            m_bWritable = false;
            SetWriteInterest(true);
        } else {
            m_bWritable = false;
            ErrorPath(errno);
        }
    }
}

void CTCPStream::CompleteSent(size_t sent) {
    // Buffers queued by ProcessDataSent go behind the ones just sent, so the bytes always
    // belong to the head of the queue; a stream torn down meanwhile has an empty queue.
    while (sent > 0 && !m_sendQueue.Empty()) {
        CTCPStreamBuffer* buffer = m_sendQueue.Front();
        const int part = int(std::min(sent, size_t(buffer->GetDataLength())));
        buffer->Consume(part);
        sent -= size_t(part);
        if (buffer->GetDataLength() == 0) {
            m_sendQueue.Pop();
            ProcessDataSent(buffer);
        }
    }
}

void CTCPStream::ReceiveLoop() {
    while (Usable() && m_bReadable && !m_receiveQueue.Empty()) {
        CTCPStreamBuffer* buffer = m_receiveQueue.Front();
        const int space = buffer->GetFreeSpace();
        const ssize_t received = recv(m_fd, buffer->GetWritePointer(0), size_t(space), 0);
        if (received > 0) {
            buffer->Commit(int(received));
            m_receiveQueue.Pop();
            ProcessDataReceived(buffer);
        } else if (received == 0) {
            m_bReadable = false;
            DisconnectedPath();
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            m_bReadable = false;
        } else {
            m_bReadable = false;
            ErrorPath(errno);
        }
    }
}

void CTCPStream::DisconnectedPath() {
    m_bFailed = true;
    m_engine.UnqueueDeferred(&m_deferredIO);
    ProcessDisconnected();
}

void CTCPStream::ErrorPath(int error) {
    m_bFailed = true;
    m_bReadable = false;
    m_bWritable = false;
    m_engine.UnqueueDeferred(&m_deferredIO);
    ProcessNetworkError(error);
}

void CClientTCPStream::ProcessConnected() {
    m_bConnectedNotified = true;
    m_callback.OnConnectSuccessful();
}

void CClientTCPStream::ProcessDataReceived(CTCPStreamBuffer* buffer) {
    m_callback.OnDataReceived(buffer);
}

void CClientTCPStream::ProcessDataSent(CTCPStreamBuffer* buffer) { m_callback.OnDataSent(buffer); }

void CClientTCPStream::ProcessDisconnected() { m_callback.OnNetworkError(0); }

void CClientTCPStream::ProcessNetworkError(int error) {
    if (m_bConnectedNotified) {
        m_callback.OnNetworkError(error);
    } else {
        m_callback.OnConnectFailed(error);
    }
}

CTCPListener::CTCPListener(CIOEngine& engine)
    : m_engine(engine), m_destroyHandler([this] { InternalProcessDestroied(); }) {}

CTCPListener::~CTCPListener() {
    m_engine.UnqueueDeferred(&m_destroyHandler);
    Close();
}

bool CTCPListener::Create(const CSocketAddress& local, int backlog) {
    if (IsOpen()) return false;
    m_bPendingDestroy = false;
    m_fd = OpenBoundSocket(local);
    if (m_fd < 0) return false;
    SetNoDelay(m_fd);
    // Non-blocking so that a connection gone before accept cannot stall the loop.
    if (!SetNonBlocking(m_fd) || listen(m_fd, backlog) != 0 ||
        !m_engine.AddEvent(m_fd, this, EPOLLIN)) {
        close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

void CTCPListener::Close() {
    if (m_fd < 0) return;
    m_engine.DeleteEvent(m_fd);
    close(m_fd);
    m_fd = -1;
}

bool CTCPListener::InitiateDestroy() {
    if (m_bPendingDestroy || !IsOpen()) return false;
    m_bPendingDestroy = true;
    m_engine.QueueDeferred(&m_destroyHandler);
    return true;
}

uint16_t CTCPListener::GetLocalPort() const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

void CTCPListener::ProcessClientConnect(int fd, const CSocketAddress& /*peer*/) { close(fd); }

void CTCPListener::OnRead() {
    if (m_bPendingDestroy || m_fd < 0) return;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ProcessError(errno);
        return;
    }
    ProcessClientConnect(fd, CSocketAddress(peer));
}

void CTCPListener::InternalProcessDestroied() {
    m_bPendingDestroy = false;
    Close();
    ProcessDestroied();
}
