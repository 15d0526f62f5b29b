#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/QueueThreads.h"
#include "Platform/Foundation/src/MainLoop_p.h"

namespace fnd::detail {
void postToMain(Block b);
bool syncToMain(Block b);
}  // namespace fnd::detail

namespace {

thread_local const DispatchQueue* t_currentQueue = nullptr;
std::atomic<size_t> g_runningThreads{0};

// Counts one queue thread while it runs.
struct RunningThread {
    RunningThread() { ++g_runningThreads; }
    ~RunningThread() { --g_runningThreads; }
    RunningThread(const RunningThread&) = delete;
    RunningThread& operator=(const RunningThread&) = delete;
};

}  // namespace

size_t fnd::runningQueueThreads() { return g_runningThreads.load(); }

// Threads draining one FIFO of blocks: one thread for a serial queue, a pool for global.
struct DispatchQueue::Worker : std::enable_shared_from_this<DispatchQueue::Worker> {
    std::mutex mutex;  // guards blocks and stopping
    std::condition_variable cv;
    std::deque<fnd::Block> blocks;
    bool stopping = false;
    std::vector<std::thread> threads;

    void start(const DispatchQueue* owner, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            // Each thread shares the worker, which may outlive its queue by one last block.
            threads.emplace_back([self = shared_from_this(), owner]() mutable {
                const RunningThread running;
                const std::shared_ptr<Worker> worker = std::move(self);  // let go before the count
                worker->runLoop(owner);
            });
        }
    }

    void push(fnd::Block b) {
        {
            std::lock_guard<std::mutex> guard(mutex);
            blocks.push_back(std::move(b));
        }
        cv.notify_one();
    }

    void runLoop(const DispatchQueue* owner) {
        t_currentQueue = owner;
        for (;;) {
            fnd::Block b;
            {
                std::unique_lock<std::mutex> lock(mutex);
                cv.wait(lock, [this] { return stopping || !blocks.empty(); });
                if (blocks.empty()) return;  // stopping, and everything queued has run
                b = std::move(blocks.front());
                blocks.pop_front();
            }
            b();
            b = nullptr;
            fnd::AutoreleasePool::drain();
        }
    }

    // Runs what is queued, then ends the threads. From one of its own threads it detaches.
    void stopAndJoin() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            stopping = true;
        }
        cv.notify_all();
        for (std::thread& t : threads) {
            if (t.get_id() == std::this_thread::get_id()) {
                t.detach();
            } else {
                t.join();
            }
        }
    }
};

DispatchQueue::DispatchQueue(Kind kind, std::string label)
    : m_kind(kind), m_label(std::move(label)) {}

DispatchQueue::~DispatchQueue() {
    if (m_worker) m_worker->stopAndJoin();
}

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* q = [] {
        auto* queue = new DispatchQueue(Kind::Main, "com.apple.main-thread");
        queue->retain();  // never dies
        return queue;
    }();
    return *q;
}

DispatchQueue& DispatchQueue::global() {
    static DispatchQueue* q = [] {
        auto* queue = new DispatchQueue(Kind::Global, "global");
        queue->retain();
        queue->m_worker = std::make_shared<Worker>();
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        queue->m_worker->start(queue, std::max<size_t>(2, cores));
        for (std::thread& t : queue->m_worker->threads) t.detach();  // live until exit
        queue->m_worker->threads.clear();
        return queue;
    }();
    return *q;
}

fnd::Ref<DispatchQueue> DispatchQueue::create(std::string label) {
    fnd::Ref<DispatchQueue> q(new DispatchQueue(Kind::Serial, std::move(label)));
    q->m_worker = std::make_shared<Worker>();
    q->m_worker->start(q.get(), 1);
    return q;
}

void DispatchQueue::async(fnd::Block b) {
    if (!b) return;
    if (m_kind == Kind::Main) {
        fnd::detail::postToMain(std::move(b));
    } else {
        m_worker->push(std::move(b));
    }
}

void DispatchQueue::asyncAfter(double seconds, fnd::Block b) {
    if (!b) return;
    const fnd::MonoTime deadline =
        fnd::Clock::current().monoNow() + fnd::secondsToNanos(std::max(0.0, seconds));
    if (m_kind == Kind::Main) {
        fnd::detail::addMainTimer(deadline, 0, std::move(b));
    } else {
        fnd::detail::addQueueTimer(deadline, fnd::Ref<DispatchQueue>(this), std::move(b));
    }
}

bool DispatchQueue::sync(fnd::Block b) {
    if (!b) return false;
    if (m_kind == Kind::Main) return fnd::detail::syncToMain(std::move(b));
    if (m_kind == Kind::Global || isCurrent()) {
        if (m_kind == Kind::Serial) {
            fnd::diag(fnd::DiagLevel::Error, "dispatch",
                      "sync onto serial queue '%s' from its own thread; ran inline",
                      m_label.c_str());
        }
        b();
        return true;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    m_worker->push([&] {
        b();
        // Notified under the lock: the waiter's stack frame (and this cv) may go right after.
        std::lock_guard<std::mutex> guard(doneMutex);
        done = true;
        doneCv.notify_all();
    });
    std::unique_lock<std::mutex> lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
    return true;
}

bool DispatchQueue::isCurrent() const {
    if (m_kind == Kind::Main) return fnd::isMainThread();
    return t_currentQueue == this;
}

// ---- delayed blocks of non-main queues: one timer thread on the current clock ----

namespace fnd::detail {

namespace {

struct QueueTimers {
    std::mutex mutex;  // guards the members below
    std::condition_variable cv;
    std::map<std::pair<MonoTime, uint64_t>, std::pair<Ref<DispatchQueue>, Block>> pending;
    std::map<uint64_t, MonoTime> deadlines;
    uint64_t next = 1;
    bool started = false;
    bool changed = false;

    void startLocked() {
        if (started) return;
        started = true;
        Clock::addChangeListener([this] {
            {
                std::lock_guard<std::mutex> guard(mutex);
                changed = true;
            }
            cv.notify_all();
        });
        std::thread([this] { run(); }).detach();  // lives until exit
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed = false;
            const MonoTime now = Clock::current().monoNow();
            while (!pending.empty() && pending.begin()->first.first <= now) {
                auto node = pending.extract(pending.begin());
                deadlines.erase(node.key().second);
                lock.unlock();
                node.mapped().first->async(std::move(node.mapped().second));
                node.mapped().first.reset();
                lock.lock();
            }
            if (pending.empty()) {
                cv.wait(lock, [this] { return changed || !pending.empty(); });
                continue;
            }
            const bool isVirtual = dynamic_cast<VirtualClock*>(&Clock::current()) != nullptr;
            const MonoTime left = pending.begin()->first.first - Clock::current().monoNow();
            const auto span = isVirtual ? std::chrono::nanoseconds(std::chrono::milliseconds(50))
                                        : std::chrono::nanoseconds(std::max<MonoTime>(left, 0));
            cv.wait_for(lock, span, [this] { return changed; });
        }
    }
};

QueueTimers& queueTimers() {
    static QueueTimers* t = new QueueTimers;  // never destroyed: its thread runs until exit
    return *t;
}

}  // namespace

uint64_t addQueueTimer(MonoTime deadline, Ref<DispatchQueue> queue, Block fn) {
    QueueTimers& t = queueTimers();
    uint64_t id;
    {
        std::lock_guard<std::mutex> guard(t.mutex);
        t.startLocked();
        id = t.next++;
        t.pending.emplace(std::make_pair(deadline, id),
                          std::make_pair(std::move(queue), std::move(fn)));
        t.deadlines.emplace(id, deadline);
        t.changed = true;
    }
    t.cv.notify_all();
    return id;
}

bool cancelQueueTimer(uint64_t id) {
    QueueTimers& t = queueTimers();
    std::pair<Ref<DispatchQueue>, Block> dying;
    std::lock_guard<std::mutex> guard(t.mutex);
    auto it = t.deadlines.find(id);
    if (it == t.deadlines.end()) return false;
    auto p = t.pending.find({it->second, id});
    if (p != t.pending.end()) {
        dying = std::move(p->second);
        t.pending.erase(p);
    }
    t.deadlines.erase(it);
    return true;
}

}  // namespace fnd::detail
