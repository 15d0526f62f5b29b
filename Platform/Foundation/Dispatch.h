// The main loop and dispatch queues.
// - fnd::MainLoop: the main thread's queue of blocks, its sync lane and its timers. It runs
//   on its own loop (headless tools, tests) or under a backend that UIKit installs.
// - DispatchQueue: main (the loop), global (a shared pool) and serial queues (one thread).
// Threads: MainLoop's run/drain/advance/runUntilIdle/addPump on the main thread only;
// DispatchQueue and postings from any thread.
#pragma once

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace fnd {

using Block = std::function<void()>;

bool isMainThread();

// On the main thread: serves the sync lane only (no async blocks, no timers) until `done`
// answers true or `timeoutSeconds` of real time pass; returns done(). Off main: waits alike
// without serving anything.
bool mainWait(const std::function<bool()>& done, double timeoutSeconds);
// Joins `t`; on the main thread serves the sync lane meanwhile, so a worker inside
// DispatchQueue::main().sync cannot deadlock its owner.
void joinServicingMain(std::thread& t);

struct MainLoopBackend {
    virtual ~MainLoopBackend() = default;
    virtual void wake() = 0;                       // any thread: call MainLoop::drain() soon
    virtual void armTimer(MonoTime deadline) = 0;  // any thread: drain at or after deadline
};

class MainLoop {
public:
    // Main thread, at start. Calling it again on the same thread (tests) resets the loop:
    // queued blocks and timers are dropped and a waiting sync caller is refused.
    static void initialize(Clock* clock = &SystemClock::instance());
    static bool isInitialized();
    static Clock& clock();
    static void setBackend(MainLoopBackend* backend);  // nullptr = own loop

    static void run();   // own loop until stop()
    static void stop();  // any thread; later sync() calls return false
    static bool isStopped();

    static void drain();           // one pass: sync lane, blocks queued so far, due timers
    static size_t runUntilIdle();  // tests: every ready turn; no time passes; returns the turns
    static void advance(double seconds);  // tests: virtual clock, to each due timer in order
    static bool runUntil(const std::function<bool()>& pred, double realTimeoutSeconds);
    static void addPump(std::function<bool()> pump);  // between turns; true = did work
};

}  // namespace fnd

class DispatchQueue : public NSObject {
public:
    static DispatchQueue& main();
    static DispatchQueue& global();  // shared pool of max(2, cores) threads
    static fnd::Ref<DispatchQueue> create(std::string label);  // serial: one thread, FIFO
    ~DispatchQueue() override;

    void async(fnd::Block b);
    void asyncAfter(double seconds, fnd::Block b);  // on the clock's monotonic time
    // Runs `b` on the queue and waits. On the queue's own thread (or main on main) it runs
    // inline. Main: false without running once the loop has stopped.
    bool sync(fnd::Block b);
    bool isCurrent() const;
    const std::string& label() const { return m_label; }

    struct Worker;  // private to the implementation

private:
    enum class Kind { Main, Global, Serial };
    DispatchQueue(Kind kind, std::string label);
    Kind m_kind;
    std::string m_label;
    std::shared_ptr<Worker> m_worker;  // serial and global queues
};
