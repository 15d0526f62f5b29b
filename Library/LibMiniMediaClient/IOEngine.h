// CIOEngine: a single-threaded epoll reactor. One loop runs on the engine's own thread and
// carries everything registered with it: TCP streams, a listener, timers and deferred calls,
// none of which takes a lock. The engine knows nothing of UMSP.
//
// Owner: the server or client object that embeds it. Open, Start and StopAndJoin run on the
// owner's thread; Stop, Wake, Post and RunSync on any thread; everything else on the loop
// thread (or on the owner's thread while no loop runs).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Library/LibMiniMediaClient/EngineClock.h"
#include "Library/LibMiniMediaClient/EngineTimers.h"

// Something registered with the engine for descriptor events.
class CIOHandler {
public:
    virtual ~CIOHandler() = default;
    virtual void OnRead() {}
    virtual void OnWrite() {}
    virtual void OnError() {}
};

// A call that runs after the events of a loop pass. Queued at most once at a time.
class CDeferredHandler {
public:
    explicit CDeferredHandler(std::function<void()> invoke) : m_invoke(std::move(invoke)) {}
    CDeferredHandler(const CDeferredHandler&) = delete;
    CDeferredHandler& operator=(const CDeferredHandler&) = delete;
    bool IsQueued() const { return m_bQueued; }

private:
    friend class CIOEngine;
    std::function<void()> m_invoke;
    bool m_bQueued = false;
    CDeferredHandler* m_prev = nullptr;
    CDeferredHandler* m_next = nullptr;
};

class CIOEngine {
public:
    explicit CIOEngine(IEngineClock& clock = SteadyEngineClock());
    ~CIOEngine();
    CIOEngine(const CIOEngine&) = delete;
    CIOEngine& operator=(const CIOEngine&) = delete;

    bool Open(int maxEvents);  // the epoll set and the wake pipe; false leaves errno
    bool Start();              // the loop thread
    void StopAndJoin();        // stop request, wake, join; the owner's thread
    void Close();              // after the loop: closes, unschedules timers, drops deferred calls
    bool IsRunning() const { return m_thread.joinable(); }

    // Any thread.
    void Wake();
    void Post(std::function<void()> call);            // runs on the loop in its deferred step
    void RunSync(const std::function<void()>& call);  // waits; inline when no loop runs
    bool IsLoopThread() const;

    int64_t Now() const { return m_clock.NowMs(); }

    // Descriptor interest (epoll event bits); the handler is the event's user data.
    bool AddEvent(int fd, CIOHandler* handler, uint32_t events);
    bool ModifyEvent(int fd, CIOHandler* handler, uint32_t events);
    void DeleteEvent(int fd);
    int GetRegisteredCount() const { return m_registered; }

    bool StartTimer(CBaseTimer* timer);    // false when already scheduled
    bool RestartTimer(CBaseTimer* timer);  // false when not scheduled
    void StopTimer(CBaseTimer* timer);

    void QueueDeferred(CDeferredHandler* handler);
    void UnqueueDeferred(CDeferredHandler* handler);

    uint64_t GetPassCount() const { return m_passes.load(); }

private:
    class CWakePipe;

    int Run();
    int GetTimeout() const;
    void ProcessTimers();
    void ProcessDeferred();
    void ForgetFiring(CBaseTimer* timer);

    IEngineClock& m_clock;
    int m_epoll = -1;
    int m_maxEvents = 0;
    int m_registered = 0;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<std::thread::id> m_loopThread{};
    std::thread m_thread;
    CTimerHeap m_timers;
    CBaseTimer* m_firing = nullptr;  // the timer whose callback runs, until it is touched
    CDeferredHandler* m_deferredHead = nullptr;
    CDeferredHandler* m_deferredTail = nullptr;
    std::mutex m_postLock;  // guards m_posted
    std::vector<std::function<void()>> m_posted;
    std::atomic<uint64_t> m_passes{0};
    CWakePipe* m_wake = nullptr;
};
