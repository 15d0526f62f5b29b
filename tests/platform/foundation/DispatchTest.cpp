// The main loop and dispatch queues: ordering across threads, the sync lane while main waits
// for a worker, and the serial and global queues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/QueueThreads.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class DispatchTest : public fnd::test::MainLoopTest {};

TEST_F(DispatchTest, MainQueueRunsBlocksInArrivalOrderAcrossThreads) {
    std::mutex postMutex;  // makes the arrival order observable
    int arrivals = 0;
    std::vector<int> ran;
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                std::lock_guard<std::mutex> guard(postMutex);
                const int ticket = arrivals++;
                DispatchQueue::main().async([&ran, ticket] { ran.push_back(ticket); });
            }
        });
    }
    for (auto& t : workers) t.join();
    runUntilIdle();
    ASSERT_EQ(ran.size(), 600u);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(ran[i], i);
}

TEST_F(DispatchTest, OnePassRunsSyncLaneThenQueuedBlocksThenDueTimers) {
    std::vector<std::string> order;
    DispatchQueue::main().asyncAfter(0, [&] { order.push_back("timer"); });
    DispatchQueue::main().async([&] {
        order.push_back("block");
        DispatchQueue::main().async([&] { order.push_back("posted during the pass"); });
    });
    std::thread worker([&] { DispatchQueue::main().sync([&] { order.push_back("sync"); }); });
    ASSERT_TRUE(fnd::mainWait([&] { return !order.empty(); }, 5));  // serves the sync lane only
    EXPECT_EQ(order, std::vector<std::string>{"sync"});
    fnd::MainLoop::drain();
    EXPECT_EQ(order, (std::vector<std::string>{"sync", "block", "timer"}));
    fnd::MainLoop::drain();
    EXPECT_EQ(order.back(), "posted during the pass");
    worker.join();
}

TEST_F(DispatchTest, WorkerSyncToMainWhileMainJoinsItDoesNotDeadlock) {
    int value = 0;
    bool asyncRan = false;
    DispatchQueue::main().async([&] { asyncRan = true; });
    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(DispatchQueue::main().sync([&value, i] { value += i; }));
        }
    });
    fnd::joinServicingMain(worker);
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(asyncRan) << "joinServicingMain serves the sync lane only";
    runUntilIdle();
    EXPECT_TRUE(asyncRan);
}

TEST_F(DispatchTest, SyncFromMainRunsInlineAndIsRefusedOnceStopped) {
    bool ran = false;
    EXPECT_TRUE(DispatchQueue::main().sync([&] { ran = true; }));
    EXPECT_TRUE(ran);

    // Main never serves here: a caller already waiting is released by stop(), a later one
    // is refused at once; both see false.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = DispatchQueue::main().sync([] {}) ? 1 : 0; });
    fnd::MainLoop::stop();
    worker.join();
    EXPECT_EQ(result.load(), 0);
    std::thread late([&] { result = DispatchQueue::main().sync([] {}) ? 1 : 0; });
    late.join();
    EXPECT_EQ(result.load(), 0);
}

TEST_F(DispatchTest, MainWaitGivesUpAfterItsTimeout) {
    EXPECT_FALSE(fnd::mainWait([] { return false; }, 0.01));
    EXPECT_TRUE(fnd::mainWait([] { return true; }, 0));
}

TEST_F(DispatchTest, SerialQueueIsFifoOnOneThreadAndSyncWaits) {
    auto q = DispatchQueue::create("serial");
    std::vector<int> seen;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 100; ++i) {
        q->async([&seen, &threads, i] {
            seen.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    }
    bool current = false;
    EXPECT_TRUE(q->sync([&] { current = DispatchQueue::create("other")->isCurrent() == false; }));
    EXPECT_TRUE(current);
    ASSERT_EQ(seen.size(), 100u);  // sync ran after everything queued before it
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(q->isCurrent());
}

TEST_F(DispatchTest, QueueDroppedByItsOwnBlockFinishesCleanly) {
    std::atomic<bool> done{false};
    {
        auto q = DispatchQueue::create("self-releasing");
        fnd::Ref<DispatchQueue> keep = q;
        q->async([keep, &done]() mutable {
            keep.reset();  // the last reference goes on the queue's own thread
            done = true;
        });
    }
    EXPECT_TRUE(fnd::mainWait([&] { return done.load(); }, 5));
}

// Such a thread ends by itself: nothing it leaves to the main queue is needed for it to go,
// and a main loop started again (a new test, or an exit) drops nothing that aborts.
TEST_F(DispatchTest, QueueDroppedByItsOwnBlockEndsWhenTheMainQueueNeverJoinsIt) {
    const size_t before = fnd::runningQueueThreads();
    std::atomic<bool> done{false};
    {
        auto q = DispatchQueue::create("self-releasing, never joined");
        fnd::Ref<DispatchQueue> keep = q;
        q->async([keep, &done]() mutable {
            keep.reset();
            done = true;
        });
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((!done || fnd::runningQueueThreads() > before) &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    ASSERT_EQ(fnd::runningQueueThreads(), before) << "the queue's thread never left";
    fnd::MainLoop::initialize(&clock());  // drops the main queue's pending join
}

TEST_F(DispatchTest, GlobalQueueRunsBlocksAndReportsBackToMain) {
    std::atomic<int> sum{0};
    int onMain = 0;
    for (int i = 1; i <= 10; ++i) {
        DispatchQueue::global().async([&sum, &onMain, i] {
            sum += i;
            DispatchQueue::main().async([&onMain] { ++onMain; });
        });
    }
    EXPECT_TRUE(waitFor([&] { return onMain == 10; }));
    EXPECT_EQ(sum.load(), 55);
}

TEST_F(DispatchTest, AsyncAfterFollowsTheVirtualClockOnMainAndOnWorkerQueues) {
    bool mainFired = false;
    std::atomic<bool> serialFired{false};
    auto q = DispatchQueue::create("delayed");
    DispatchQueue::main().asyncAfter(2.0, [&] { mainFired = true; });
    q->asyncAfter(2.0, [&] { serialFired = true; });
    advance(1.999);
    EXPECT_FALSE(mainFired);
    EXPECT_FALSE(serialFired.load());
    advance(0.001);
    EXPECT_TRUE(mainFired);
    EXPECT_TRUE(fnd::mainWait([&] { return serialFired.load(); }, 5));
}

TEST_F(DispatchTest, PumpsRunBetweenTurnsUntilQuiet) {
    auto pending = std::make_shared<int>(3);  // pumps stay installed until the loop resets
    fnd::MainLoop::addPump([pending] { return *pending > 0 ? (--*pending, true) : false; });
    runUntilIdle();
    EXPECT_EQ(*pending, 0);
}

}  // namespace
