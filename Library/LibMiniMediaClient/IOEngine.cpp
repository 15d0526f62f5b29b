#include "Library/LibMiniMediaClient/IOEngine.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>

namespace {

class CSteadyEngineClock final : public IEngineClock {
public:
    int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

IEngineClock& SteadyEngineClock() {
    static CSteadyEngineClock clock;
    return clock;
}

// Wakes the loop: a byte written from any thread makes the read end ready.
class CIOEngine::CWakePipe final : public CIOHandler {
public:
    ~CWakePipe() override { Close(); }
    bool Create() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        m_read = fds[0];
        m_write = fds[1];
        return true;
    }
    void Signal() {
        const char byte = 'W';
        // A full pipe already wakes the loop; nothing more to do then.
        while (write(m_write, &byte, 1) < 0 && errno == EINTR) {
        }
    }
    void OnRead() override {
        char drain[64];
        while (read(m_read, drain, sizeof drain) > 0) {
        }
    }
    void Close() {
        if (m_read >= 0) close(m_read);
        if (m_write >= 0) close(m_write);
        m_read = m_write = -1;
    }
    int ReadFd() const { return m_read; }

private:
    int m_read = -1;
    int m_write = -1;
};

CIOEngine::CIOEngine(IEngineClock& clock) : m_clock(clock) {}

CIOEngine::~CIOEngine() {
    StopAndJoin();
    Close();
}

bool CIOEngine::Open(int maxEvents) {
    if (m_epoll >= 0) return false;
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) return false;
    m_maxEvents = maxEvents > 0 ? maxEvents : 1;
    m_wake = new CWakePipe;
    if (!m_wake->Create() || !AddEvent(m_wake->ReadFd(), m_wake, EPOLLIN)) {
        const int error = errno;  // the owner reports this one, not the clean-up's
        Close();
        errno = error;
        return false;
    }
    return true;
}

bool CIOEngine::Start() {
    if (m_epoll < 0 || m_thread.joinable()) return false;
    m_stopRequest = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CIOEngine::StopAndJoin() {
    if (!m_thread.joinable()) return;
    m_stopRequest = true;
    Wake();
    m_thread.join();
    m_loopThread = std::thread::id{};
}

void CIOEngine::Close() {
    if (m_wake != nullptr) {
        DeleteEvent(m_wake->ReadFd());
        delete m_wake;
        m_wake = nullptr;
    }
    if (m_epoll >= 0) close(m_epoll);
    m_epoll = -1;
    m_registered = 0;
    m_timers.Clear();
    m_firing = nullptr;
    while (m_deferredHead != nullptr) UnqueueDeferred(m_deferredHead);
    std::lock_guard<std::mutex> lock(m_postLock);
    m_posted.clear();
}

void CIOEngine::Wake() {
    if (m_wake != nullptr) m_wake->Signal();
}

void CIOEngine::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> lock(m_postLock);
        m_posted.push_back(std::move(call));
    }
    Wake();
}

void CIOEngine::RunSync(const std::function<void()>& call) {
    if (!m_thread.joinable() || IsLoopThread()) {
        call();
        return;
    }
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    Post([&] {
        call();
        std::lock_guard<std::mutex> lock(doneLock);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock<std::mutex> lock(doneLock);
    doneSignal.wait(lock, [&] { return done; });
}

bool CIOEngine::IsLoopThread() const { return m_loopThread.load() == std::this_thread::get_id(); }

bool CIOEngine::AddEvent(int fd, CIOHandler* handler, uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.ptr = handler;
    if (m_epoll < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) return false;
    ++m_registered;
    return true;
}

bool CIOEngine::ModifyEvent(int fd, CIOHandler* handler, uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.ptr = handler;
    return m_epoll >= 0 && epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event) == 0;
}

void CIOEngine::DeleteEvent(int fd) {
    if (m_epoll >= 0 && epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr) == 0) --m_registered;
}

bool CIOEngine::StartTimer(CBaseTimer* timer) {
    if (timer->IsScheduled()) return false;
    ForgetFiring(timer);
    timer->m_due = Now() + timer->m_interval;
    return m_timers.Push(timer);
}

bool CIOEngine::RestartTimer(CBaseTimer* timer) {
    if (!timer->IsScheduled()) return false;
    ForgetFiring(timer);
    timer->m_due = Now() + timer->m_interval;
    m_timers.Update(timer);
    return true;
}

void CIOEngine::StopTimer(CBaseTimer* timer) {
    ForgetFiring(timer);
    m_timers.Remove(timer);
}

void CIOEngine::ForgetFiring(CBaseTimer* timer) {
    // A callback that touched its own timer took charge of it; the loop leaves it alone.
    if (m_firing == timer) m_firing = nullptr;
}

void CIOEngine::QueueDeferred(CDeferredHandler* handler) {
    if (handler->m_bQueued) return;
    handler->m_bQueued = true;
    handler->m_prev = m_deferredTail;
    handler->m_next = nullptr;
    if (m_deferredTail != nullptr) {
        m_deferredTail->m_next = handler;
    } else {
        m_deferredHead = handler;
    }
    m_deferredTail = handler;
}

void CIOEngine::UnqueueDeferred(CDeferredHandler* handler) {
    if (!handler->m_bQueued) return;
    if (handler->m_prev != nullptr) {
        handler->m_prev->m_next = handler->m_next;
    } else {
        m_deferredHead = handler->m_next;
    }
    if (handler->m_next != nullptr) {
        handler->m_next->m_prev = handler->m_prev;
    } else {
        m_deferredTail = handler->m_prev;
    }
    handler->m_prev = handler->m_next = nullptr;
    handler->m_bQueued = false;
}

int CIOEngine::Run() {
    m_loopThread = std::this_thread::get_id();
    std::vector<epoll_event> events(static_cast<size_t>(m_maxEvents));
    int timeout = GetTimeout();
    ProcessDeferred();
    while (!m_stopRequest) {
        const int count = epoll_wait(m_epoll, events.data(), m_maxEvents, timeout);
        if (m_stopRequest) break;
        if (count < 0 && errno == EINTR) continue;
        for (int i = 0; i < count; ++i) {
            auto* handler = static_cast<CIOHandler*>(events[size_t(i)].data.ptr);
            const uint32_t bits = events[size_t(i)].events;
            if (bits & EPOLLERR) {
                handler->OnError();
                continue;
            }
            if (bits & (EPOLLOUT | EPOLLHUP)) handler->OnWrite();
            if (bits & (EPOLLIN | EPOLLHUP | EPOLLRDHUP)) handler->OnRead();
        }
        ProcessTimers();
        ProcessDeferred();
        timeout = GetTimeout();
        ++m_passes;
    }
    m_stopRequest = false;
    return 1;
}

int CIOEngine::GetTimeout() const {
    const CBaseTimer* first = m_timers.Top();
    if (first == nullptr) return -1;
    const int64_t wait = first->m_due - Now();
    if (wait <= 0) return 0;
    return wait > 3600000 ? 3600000 : int(wait);
}

void CIOEngine::ProcessTimers() {
    const int64_t now = Now();
    while (CBaseTimer* timer = m_timers.Top()) {
        if (timer->m_due - now > 0) break;
        m_firing = timer;
        timer->OnTimer();
        if (m_firing != timer) continue;  // the callback stopped, restarted or freed it
        m_firing = nullptr;
        if (timer->m_periodic) {
            // Periodic timers keep their rhythm: the next due time follows the last one.
            timer->m_due += timer->m_interval > 0 ? timer->m_interval : 1;
            m_timers.Update(timer);
        } else {
            m_timers.Remove(timer);
        }
    }
}

void CIOEngine::ProcessDeferred() {
    while (CDeferredHandler* handler = m_deferredHead) {
        UnqueueDeferred(handler);
        handler->m_invoke();
    }
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(m_postLock);
        posted.swap(m_posted);
    }
    for (auto& call : posted) call();
    // Calls queued by the posted ones run in this pass too.
    while (CDeferredHandler* handler = m_deferredHead) {
        UnqueueDeferred(handler);
        handler->m_invoke();
    }
}
