#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/MainLoopIdle.h"
#include "Platform/Foundation/src/MainLoop_p.h"

namespace fnd {

namespace {

// Bounds that turn a runaway loop (a timer re-arming at "now", a block re-posting itself
// forever) into one diag line instead of a hang.
constexpr size_t kMaxIdlePasses = 100000;
constexpr size_t kMaxAdvanceSteps = 1000000;
// How often mainWait re-checks a predicate nobody signals.
constexpr auto kWaitPoll = std::chrono::milliseconds(1);

struct SyncItem {
    Block block;
    bool finished = false;
    bool ran = false;
};

struct TimerEntry {
    MonoTime leeway = 0;
    Block fn;
};

using TimerKey = std::pair<MonoTime, uint64_t>;  // deadline, creation order

struct LoopState {
    std::mutex mutex;  // guards everything below except the atomics
    std::condition_variable wakeCv;
    std::condition_variable syncCv;
    std::deque<Block> asyncQueue;
    std::deque<std::shared_ptr<SyncItem>> syncLane;
    std::map<TimerKey, TimerEntry> timers;
    std::unordered_map<uint64_t, MonoTime> timerDeadlines;
    uint64_t nextTimer = 1;
    bool wakeFlag = false;
    Clock* clock = nullptr;
    std::vector<std::function<bool()>> pumps;  // main thread only

    std::atomic<bool> initialized{false};
    std::atomic<bool> stopped{false};
    std::atomic<std::thread::id> mainId{};
    std::atomic<MainLoopBackend*> backend{nullptr};
    size_t clockListener = 0;
};

LoopState& loop() {
    static LoopState* state = new LoopState;  // never destroyed: workers may post until exit
    return *state;
}

void wakeMain() {
    LoopState& s = loop();
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        s.wakeFlag = true;
    }
    s.wakeCv.notify_all();
    if (MainLoopBackend* b = s.backend.load(std::memory_order_acquire)) b->wake();
}

void endTurn() { AutoreleasePool::drain(); }

// Runs every item of the sync lane; returns how many ran.
size_t serveSyncLane() {
    LoopState& s = loop();
    size_t n = 0;
    for (;;) {
        std::shared_ptr<SyncItem> item;
        {
            std::lock_guard<std::mutex> guard(s.mutex);
            if (s.syncLane.empty()) break;
            item = std::move(s.syncLane.front());
            s.syncLane.pop_front();
        }
        item->block();
        endTurn();
        {
            std::lock_guard<std::mutex> guard(s.mutex);
            item->ran = true;
            item->finished = true;
        }
        s.syncCv.notify_all();
        ++n;
    }
    return n;
}

// The time a backend should wake: the earliest deadline + leeway, which lets timers whose
// windows overlap share one wake-up.
std::optional<MonoTime> backendWakeLocked(const LoopState& s) {
    std::optional<MonoTime> best;
    for (const auto& [key, entry] : s.timers) {
        if (best && key.first > *best) break;
        const MonoTime t = key.first + entry.leeway;
        if (!best || t < *best) best = t;
    }
    return best;
}

void rearmBackend() {
    LoopState& s = loop();
    MainLoopBackend* b = s.backend.load(std::memory_order_acquire);
    if (!b) return;
    std::optional<MonoTime> when;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        when = backendWakeLocked(s);
    }
    if (when) b->armTimer(*when);
}

size_t drainPass() {
    LoopState& s = loop();
    size_t turns = serveSyncLane();

    size_t queued;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        queued = s.asyncQueue.size();
        s.wakeFlag = false;
    }
    for (size_t i = 0; i < queued; ++i) {
        Block b;
        {
            std::lock_guard<std::mutex> guard(s.mutex);
            if (s.asyncQueue.empty()) break;
            b = std::move(s.asyncQueue.front());
            s.asyncQueue.pop_front();
        }
        b();
        endTurn();
        ++turns;
    }

    std::vector<TimerKey> due;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        const MonoTime now = s.clock ? s.clock->monoNow() : Clock::current().monoNow();
        for (const auto& [key, entry] : s.timers) {
            if (key.first > now) break;
            due.push_back(key);
        }
    }
    for (const TimerKey& key : due) {
        Block fn;
        {
            std::lock_guard<std::mutex> guard(s.mutex);
            auto it = s.timers.find(key);
            if (it == s.timers.end()) continue;  // cancelled by an earlier turn
            fn = std::move(it->second.fn);
            s.timers.erase(it);
            s.timerDeadlines.erase(key.second);
        }
        fn();
        endTurn();
        ++turns;
    }
    if (turns > 0) rearmBackend();
    return turns;
}

bool runPumps() {
    LoopState& s = loop();
    bool did = false;
    for (size_t i = 0; i < s.pumps.size(); ++i) did = s.pumps[i]() || did;
    return did;
}

std::optional<MonoTime> earliestDeadline() {
    LoopState& s = loop();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.timers.empty()) return std::nullopt;
    return s.timers.begin()->first.first;
}

}  // namespace

bool isMainThread() {
    const LoopState& s = loop();
    return s.initialized.load(std::memory_order_acquire) &&
           s.mainId.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool onMainOrNoLoop() {
    return !loop().initialized.load(std::memory_order_acquire) || isMainThread();
}

void MainLoop::initialize(Clock* clock) {
    LoopState& s = loop();
    if (s.initialized.load() && s.mainId.load() != std::this_thread::get_id()) {
        diag(DiagLevel::Error, "dispatch", "MainLoop::initialize called again from another thread");
        return;
    }
    std::deque<Block> droppedBlocks;
    std::map<TimerKey, TimerEntry> droppedTimers;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        droppedBlocks.swap(s.asyncQueue);
        droppedTimers.swap(s.timers);
        s.timerDeadlines.clear();
        for (auto& item : s.syncLane) item->finished = true;
        s.syncLane.clear();
        s.clock = clock ? clock : &SystemClock::instance();
        s.pumps.clear();
        s.wakeFlag = false;
    }
    s.syncCv.notify_all();
    Clock::setCurrent(clock);
    s.mainId.store(std::this_thread::get_id());
    s.stopped.store(false);
    s.backend.store(nullptr);
    if (!s.initialized.exchange(true)) {
        s.clockListener = Clock::addChangeListener([] { loop().wakeCv.notify_all(); });
    }
    // Dropped blocks and timers die here, on the main thread, outside the lock.
}

bool MainLoop::isInitialized() { return loop().initialized.load(); }

Clock& MainLoop::clock() {
    LoopState& s = loop();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.clock ? *s.clock : Clock::current();
}

void MainLoop::setBackend(MainLoopBackend* backend) {
    loop().backend.store(backend, std::memory_order_release);
    if (backend) {
        backend->wake();
        rearmBackend();
    }
}

void MainLoop::run() {
    FND_ASSERT_MAIN();
    LoopState& s = loop();
    while (!s.stopped.load()) {
        size_t did = drainPass();
        if (runPumps()) ++did;
        if (did > 0 || s.stopped.load()) continue;
        const std::optional<MonoTime> next = earliestDeadline();
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.wakeFlag || !s.asyncQueue.empty() || !s.syncLane.empty()) continue;
        const auto ready = [&s] {
            return s.wakeFlag || s.stopped.load() || !s.asyncQueue.empty() || !s.syncLane.empty();
        };
        if (!next) {
            s.wakeCv.wait(lock, ready);
        } else {
            // Real clocks wait for the deadline; a virtual clock's listener wakes us when moved.
            const MonoTime left = *next - s.clock->monoNow();
            if (left <= 0) continue;
            const bool isVirtual = dynamic_cast<VirtualClock*>(s.clock) != nullptr;
            const auto span = isVirtual ? std::chrono::nanoseconds(std::chrono::milliseconds(50))
                                        : std::chrono::nanoseconds(left);
            s.wakeCv.wait_for(lock, span, ready);
        }
    }
}

void MainLoop::stop() {
    LoopState& s = loop();
    s.stopped.store(true);
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        for (auto& item : s.syncLane) item->finished = true;
        s.syncLane.clear();
    }
    s.syncCv.notify_all();
    wakeMain();
}

bool MainLoop::isStopped() { return loop().stopped.load(); }

bool mainLoopIdleFor(double seconds) {
    LoopState& s = loop();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (!s.asyncQueue.empty() || !s.syncLane.empty()) return false;
    if (s.timers.empty()) return true;
    const MonoTime now = s.clock ? s.clock->monoNow() : Clock::current().monoNow();
    return s.timers.begin()->first.first > now + secondsToNanos(seconds);
}

void MainLoop::drain() {
    FND_ASSERT_MAIN();
    drainPass();
}

size_t MainLoop::runUntilIdle() {
    FND_ASSERT_MAIN();
    size_t turns = 0;
    for (size_t pass = 0; pass < kMaxIdlePasses; ++pass) {
        const size_t did = drainPass();
        const bool pumped = runPumps();
        turns += did;
        if (did == 0 && !pumped) return turns;
    }
    diag(DiagLevel::Error, "dispatch", "runUntilIdle: work keeps arriving after %zu passes",
         kMaxIdlePasses);
    return turns;
}

void MainLoop::advance(double seconds) {
    FND_ASSERT_MAIN();
    LoopState& s = loop();
    auto* vc = dynamic_cast<VirtualClock*>(s.clock);
    if (!vc) {
        diag(DiagLevel::Error, "dispatch", "advance needs a VirtualClock");
        return;
    }
    const MonoTime target = vc->monoNow() + secondsToNanos(std::max(0.0, seconds));
    runUntilIdle();
    for (size_t step = 0; step < kMaxAdvanceSteps; ++step) {
        const std::optional<MonoTime> next = earliestDeadline();
        if (!next || *next > target) break;
        vc->advanceTo(*next);
        runUntilIdle();
    }
    vc->advanceTo(target);
    runUntilIdle();
}

bool MainLoop::runUntil(const std::function<bool()>& pred, double realTimeoutSeconds) {
    FND_ASSERT_MAIN();
    LoopState& s = loop();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(realTimeoutSeconds));
    for (;;) {
        runUntilIdle();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock<std::mutex> lock(s.mutex);
        s.wakeCv.wait_for(lock, kWaitPoll, [&s] {
            return s.wakeFlag || !s.asyncQueue.empty() || !s.syncLane.empty();
        });
    }
}

void MainLoop::addPump(std::function<bool()> pump) {
    FND_ASSERT_MAIN();
    loop().pumps.push_back(std::move(pump));
}

bool mainWait(const std::function<bool()>& done, double timeoutSeconds) {
    LoopState& s = loop();
    const bool onMain = isMainThread();
    const auto limit = std::min(timeoutSeconds, 1e9);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(limit));
    for (;;) {
        if (onMain) serveSyncLane();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::unique_lock<std::mutex> lock(s.mutex);
        s.wakeCv.wait_for(lock, kWaitPoll, [&s, onMain] { return onMain && !s.syncLane.empty(); });
    }
}

void joinServicingMain(std::thread& t) {
    if (!t.joinable()) return;
    if (!isMainThread()) {
        t.join();
        return;
    }
    std::atomic<bool> finished{false};
    std::thread joiner([&] {
        t.join();
        finished.store(true);
        wakeMain();
    });
    mainWait([&] { return finished.load(); }, std::numeric_limits<double>::infinity());
    joiner.join();
}

namespace detail {

uint64_t addMainTimer(MonoTime deadline, MonoTime leeway, Block fn) {
    LoopState& s = loop();
    uint64_t id;
    bool earliest;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        id = s.nextTimer++;
        s.timers.emplace(TimerKey{deadline, id},
                         TimerEntry{std::max<MonoTime>(0, leeway), std::move(fn)});
        s.timerDeadlines.emplace(id, deadline);
        earliest = s.timers.begin()->first.second == id;
        s.wakeFlag = s.wakeFlag || earliest;
    }
    if (earliest) s.wakeCv.notify_all();
    rearmBackend();  // a later deadline with a short leeway can still move the grouped wake
    return id;
}

bool cancelMainTimer(uint64_t id) {
    LoopState& s = loop();
    Block dying;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        auto it = s.timerDeadlines.find(id);
        if (it == s.timerDeadlines.end()) return false;
        auto t = s.timers.find(TimerKey{it->second, id});
        if (t != s.timers.end()) {
            dying = std::move(t->second.fn);
            s.timers.erase(t);
        }
        s.timerDeadlines.erase(it);
    }
    return true;  // `dying` releases its captures outside the lock
}

}  // namespace detail

// ---- the main queue's postings ----

namespace detail {
void postToMain(Block b) {
    LoopState& s = loop();
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        s.asyncQueue.push_back(std::move(b));
        s.wakeFlag = true;
    }
    s.wakeCv.notify_all();
    if (MainLoopBackend* be = s.backend.load(std::memory_order_acquire)) be->wake();
}

bool syncToMain(Block b) {
    if (isMainThread()) {
        b();
        return true;
    }
    LoopState& s = loop();
    auto item = std::make_shared<SyncItem>();
    item->block = std::move(b);
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        if (!s.initialized.load() || s.stopped.load()) return false;
        s.syncLane.push_back(item);
    }
    wakeMain();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.syncCv.wait(lock, [&] { return item->finished; });
    return item->ran;
}
}  // namespace detail

}  // namespace fnd
