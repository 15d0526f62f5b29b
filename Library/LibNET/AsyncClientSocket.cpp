#include "Library/LibNET/AsyncClientSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "Library/LibComm/WorkCount.h"

namespace {

constexpr int kTimerHeapStep = 1024;
constexpr int kFirstWaitMs = 1000;
constexpr int kShortestTimerWaitMs = 10;

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int PendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

}  // namespace

CAsyncClientSocket::~CAsyncClientSocket() {
    Destroy();
    Deinitialize();
}

bool CAsyncClientSocket::Initialize() {
    if (m_running) return true;
    int created = 0;
    m_timers = new CTimeoutHeap(&created, kTimerHeapStep, 0x7FFFFFFF, kTimerHeapStep);
    if (!created || !m_dataEvent.InitEvent() || !m_controlEvent.InitEvent()) {
        Deinitialize();
        return false;
    }
    m_running = true;
    m_thread = std::thread([this] { ThreadProc(); });
    return true;
}

void CAsyncClientSocket::Deinitialize() {
    if (m_thread.joinable()) {
        m_running = false;
        m_controlEvent.SetEvent();
        m_thread.join();
    }
    m_running = false;
    m_dataEvent.DestroyEvent();
    m_controlEvent.DestroyEvent();
    {
        std::lock_guard<std::mutex> hold(m_requestLock);
        // Requests nobody will run: release their waiters without a result.
        for (Request& request : m_requests) {
            if (request.done) sem_post(request.done);
            if (request.finished) *request.finished = true;
        }
        m_requests.clear();
        m_requestDone.notify_all();
    }
    std::lock_guard<std::mutex> hold(m_timerLock);
    delete m_timers;
    m_timers = nullptr;
}

int CAsyncClientSocket::Create() {
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    const int result = CClientSocket::Create();
    if (result != 0) {
        CClientSocket::Destroy();
        return result;
    }
    m_state = kCreated;
    return 0;
}

int CAsyncClientSocket::Destroy() {
    {
        std::lock_guard<std::mutex> hold(m_timerLock);
        if (m_timers) {
            while (m_timers->Earliest()) m_timers->Extract(1);
        }
    }
    std::deque<std::pair<uint8_t*, uint32_t>> discarded;
    {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        CClientSocket::Destroy();
        m_io = 0;
        m_sendBuffer = nullptr;
        m_sendLength = m_sent = 0;
        m_receiveBuffer = nullptr;
        m_receiveSize = m_received = 0;
        m_state = kClosed;
        std::lock_guard<std::mutex> hold(m_requestLock);
        discarded.swap(m_sendQueue);
    }
    {
        std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
        for (auto& [buffer, length] : discarded) m_callback->OnSendBufferDiscarded(buffer, length);
    }
    m_dataEvent.UnlockResetEvent();
    return 0;
}

int CAsyncClientSocket::Connect(uint32_t ip, uint32_t port) {
    int error = 0;
    {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        if (m_state != kCreated) return -1;
        m_state = kConnecting;
        const int flags = fcntl(m_fd, F_GETFL, 0);
        fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
        m_io = kSending | kReceiving;
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_addr.s_addr = ip;
        peer.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0 ||
            errno == EINPROGRESS) {
            m_controlEvent.SetEvent();
            return 0;  // the thread completes it
        }
        error = errno;
        m_state = kCreated;
        m_io = 0;
    }
    m_controlEvent.SetEvent();
    std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
    m_callback->OnConnectFailed(error);
    return error;
}

int CAsyncClientSocket::Send(void* buffer, uint32_t length) {
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    if (m_state != kConnected || length == 0 || !buffer) return -1;
    {
        std::lock_guard<std::mutex> hold(m_requestLock);
        m_sendQueue.emplace_back(static_cast<uint8_t*>(buffer), length);
    }
    if (!(m_io & kSending)) {
        m_sendBuffer = static_cast<uint8_t*>(buffer);
        m_sendLength = length;
        m_sent = 0;
        m_io |= kSending;
        m_dataEvent.SetEvent();
        m_controlEvent.SetEvent();
    }
    return 0;
}

int CAsyncClientSocket::Receive(void* buffer, uint32_t size) {
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    if (m_state != kConnected || size == 0 || !buffer) return -1;
    m_receiveBuffer = static_cast<uint8_t*>(buffer);
    m_receiveSize = size;
    m_received = 0;
    if (!(m_io & kReceiving)) {
        m_io |= kReceiving;
        m_controlEvent.SetEvent();
    }
    return 0;
}

uint32_t CAsyncClientSocket::GetSocketIOState() {
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    return m_io;
}

int CAsyncClientSocket::GetState() {
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    return m_state;
}

size_t CAsyncClientSocket::GetSendQueueCount() {
    std::lock_guard<std::mutex> hold(m_requestLock);
    return m_sendQueue.size();
}

bool CAsyncClientSocket::RegisterTimeout(uint32_t ms, uint64_t a, uint64_t b, uint64_t c) {
    {
        std::lock_guard<std::mutex> hold(m_timerLock);
        if (!m_timers || !m_timers->Insert(NowMs() + ms, a, b, c)) return false;
    }
    m_controlEvent.SetEvent();
    return true;
}

void CAsyncClientSocket::UnregisterTimeout(uint64_t a) {
    std::lock_guard<std::mutex> hold(m_timerLock);
    if (m_timers) m_timers->Delete(a, 0, 0, 1);
}

void CAsyncClientSocket::UnregisterTimeout(uint64_t a, uint64_t b) {
    std::lock_guard<std::mutex> hold(m_timerLock);
    if (m_timers) m_timers->Delete(a, b, 0, 3);
}

bool CAsyncClientSocket::SyncRequest(uint32_t a, uint32_t b, uint32_t c, uint32_t* result) {
    if (!m_running) return false;
    if (std::this_thread::get_id() == m_threadId.load()) {
        std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
        const uint32_t value = m_callback->OnRequest(a, b, c);
        if (result) *result = value;
        return true;
    }
    bool finished = false;
    std::unique_lock<std::mutex> hold(m_requestLock);
    m_requests.push_back(Request{a, b, c, result, nullptr, &finished});
    m_controlEvent.SetEvent();
    m_requestDone.wait(hold, [&] { return finished; });
    return true;
}

bool CAsyncClientSocket::AsyncRequest(uint32_t a, uint32_t b, uint32_t c, uint32_t* result,
                                      sem_t* done) {
    if (!m_running) return false;
    {
        std::lock_guard<std::mutex> hold(m_requestLock);
        m_requests.push_back(Request{a, b, c, result, done, nullptr});
    }
    m_controlEvent.SetEvent();
    return true;
}

void CAsyncClientSocket::RunRequests() {
    for (;;) {
        Request request;
        {
            std::lock_guard<std::mutex> hold(m_requestLock);
            if (m_requests.empty()) return;
            request = m_requests.front();
            m_requests.pop_front();
        }
        uint32_t value = 0;
        {
            std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
            value = m_callback->OnRequest(request.a, request.b, request.c);
        }
        std::lock_guard<std::mutex> hold(m_requestLock);
        if (request.result) *request.result = value;
        if (request.done) sem_post(request.done);
        if (request.finished) {
            *request.finished = true;
            m_requestDone.notify_all();
        }
    }
}

int CAsyncClientSocket::WaitMs() {
    std::lock_guard<std::mutex> hold(m_timerLock);
    const TimeoutEntry* earliest = m_timers ? m_timers->Earliest() : nullptr;
    if (!earliest) return -1;  // until woken
    const uint64_t now = NowMs();
    const uint64_t wait = earliest->due > now ? earliest->due - now : 0;
    return wait < kShortestTimerWaitMs ? kShortestTimerWaitMs
                                       : static_cast<int>(std::min<uint64_t>(wait, INT32_MAX));
}

void CAsyncClientSocket::ThreadProc() {
    const work::Counted thread(work::Part::Thread);
    m_threadId = std::this_thread::get_id();
    int waitMs = kFirstWaitMs;
    while (m_running) {
        pollfd waits[3] = {{m_controlEvent.GetReadEvent(), POLLIN, 0},
                           {m_dataEvent.GetReadEvent(), POLLIN, 0},
                           {-1, 0, 0}};
        {
            std::lock_guard<std::recursive_mutex> state(m_stateLock);
            if (m_fd >= 0) {
                waits[2].fd = m_fd;
                if (m_io & kReceiving) waits[2].events |= POLLIN;
                if (m_io & kSending) waits[2].events |= POLLOUT;
            }
        }
        const int ready = poll(waits, 3, waitMs);
        waitMs = WaitMs();
        if (ready < 0) continue;  // a signal; the next wait comes at once
        if (waits[0].revents & POLLIN) {
            m_controlEvent.UnlockResetEvent();
            if (!m_running) break;
            RunRequests();
        }
        if (waits[1].revents & POLLIN) {
            m_dataEvent.UnlockResetEvent();
            std::lock_guard<std::recursive_mutex> state(m_stateLock);
            if (m_state == kConnected && (m_io & kSending)) SendSome();
        }
        if (waits[2].revents != 0) {
            std::lock_guard<std::recursive_mutex> state(m_stateLock);
            if (m_fd == waits[2].fd) ServiceSocket(waits[2].revents);
        }
        FireTimeouts();
        waitMs = WaitMs();
    }
}

void CAsyncClientSocket::ServiceSocket(short events) {
    if (m_state == kConnecting) {
        const int error = PendingError(m_fd);
        std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
        m_io = 0;
        if (error == 0) {
            m_state = kConnected;
            m_callback->OnConnected();
        } else {
            m_state = kCreated;
            m_callback->OnConnectFailed(error);
        }
        m_controlEvent.SetEvent();
        return;
    }
    if (m_state != kConnected) return;
    if ((events & (POLLIN | POLLHUP | POLLERR)) && (m_io & kReceiving)) ReceiveSome();
    if ((events & (POLLOUT | POLLERR)) && (m_io & kSending) && m_state == kConnected) SendSome();
}

void CAsyncClientSocket::SendSome() {
    std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
    while (m_io & kSending) {
        if (m_sent < m_sendLength) {
            const ssize_t sent =
                send(m_fd, m_sendBuffer + m_sent, m_sendLength - m_sent, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
                const int error = errno;
                m_io &= ~kSending;
                m_controlEvent.SetEvent();
                m_callback->OnSendFailed(error);
                return;
            }
            m_callback->OnDataSent(m_sendBuffer + m_sent, static_cast<uint32_t>(sent));
            m_sent += static_cast<uint32_t>(sent);
            continue;
        }
        uint8_t* finished = m_sendBuffer;
        const uint32_t length = m_sendLength;
        std::pair<uint8_t*, uint32_t> next{nullptr, 0};
        {
            std::lock_guard<std::mutex> hold(m_requestLock);
            if (!m_sendQueue.empty()) m_sendQueue.pop_front();
            if (!m_sendQueue.empty()) next = m_sendQueue.front();
        }
        m_callback->OnSendComplete();
        m_callback->OnSendBufferDone(finished, length);
        if (!next.first) {
            m_io &= ~kSending;
            m_sendBuffer = nullptr;
            m_sendLength = m_sent = 0;
            m_controlEvent.SetEvent();
            return;
        }
        m_sendBuffer = next.first;
        m_sendLength = next.second;
        m_sent = 0;
    }
}

void CAsyncClientSocket::ReceiveSome() {
    std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
    while ((m_io & kReceiving) && m_received < m_receiveSize) {
        const ssize_t got = recv(m_fd, m_receiveBuffer + m_received, m_receiveSize - m_received, 0);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            const int error = errno;
            m_io &= ~kReceiving;
            m_controlEvent.SetEvent();
            m_callback->OnReceiveFailed(error);
            return;
        }
        if (got == 0) {
            m_io &= ~kReceiving;
            m_controlEvent.SetEvent();
            m_callback->OnClosed();
            return;
        }
        m_callback->OnDataReceived(m_receiveBuffer + m_received, static_cast<uint32_t>(got));
        m_received += static_cast<uint32_t>(got);
        if (m_received == m_receiveSize) {
            m_io &= ~kReceiving;
            m_controlEvent.SetEvent();
            m_callback->OnReceiveComplete();
        }
    }
}

void CAsyncClientSocket::FireTimeouts() {
    for (;;) {
        std::optional<TimeoutEntry> due;
        {
            std::lock_guard<std::mutex> hold(m_timerLock);
            const TimeoutEntry* earliest = m_timers ? m_timers->Earliest() : nullptr;
            if (!earliest || earliest->due > NowMs()) return;
            due = m_timers->Extract(1);
        }
        std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
        m_callback->OnTimeout(due->key1, due->key2, due->key3);
    }
}
