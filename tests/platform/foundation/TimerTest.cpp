// Dispatch-source timers and NSTimer on the virtual clock: tick times, merged missed ticks,
// leeway, parking and re-anchoring, weak targets; delayed calls on NSObject.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Platform/Foundation/Timer.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class TimerTest : public fnd::test::MainLoopTest {
protected:
    double now() { return fnd::nanosToSeconds(clock().monoNow()); }
};

TEST_F(TimerTest, SourceTicksAtStartPlusMultiplesOfInterval) {
    auto timer = DispatchSourceTimer::create(DispatchQueue::main());
    std::vector<double> ticks;
    timer->setTimer(DispatchTime::now() + 1.0, 1.0, 0.2);
    timer->setEventHandler([&] { ticks.push_back(now()); });
    advance(5);
    EXPECT_TRUE(ticks.empty()) << "a new source is suspended";
    timer->resume();  // the ticks missed while suspended arrive as one call at once
    advance(3.5);
    EXPECT_EQ(ticks, (std::vector<double>{5, 6, 7, 8}));
    timer->suspend();
    advance(2);
    EXPECT_EQ(ticks.size(), 4u);
    timer->cancel();
    EXPECT_TRUE(timer->isCancelled());
}

TEST_F(TimerTest, MissedSourceTicksMergeIntoOneCallCountedByData) {
    auto timer = DispatchSourceTimer::create(DispatchQueue::main());
    std::vector<uint64_t> data;
    timer->setTimer(DispatchTime::now() + 1.0, 1.0, 0);
    timer->setEventHandler([&] { data.push_back(timer->data()); });
    timer->resume();
    clock().advanceBy(3.5);  // the loop was busy: three ticks are due at once
    runUntilIdle();
    EXPECT_EQ(data, std::vector<uint64_t>{3});
    advance(0.5);  // back on the grid: the next tick falls at 4.0
    EXPECT_EQ(data, (std::vector<uint64_t>{3, 1}));
}

TEST_F(TimerTest, WallStartIsFixedAgainstLaterWallSteps) {
    auto timer = DispatchSourceTimer::create(DispatchQueue::main());
    int fired = 0;
    timer->setTimer(DispatchTime::wallNow() + 1.0, 0, 0);  // one-shot
    timer->setEventHandler([&] { ++fired; });
    timer->resume();
    clock().set(clock().wallNow() + 3600);  // the wall clock jumps an hour
    runUntilIdle();
    EXPECT_EQ(fired, 0);
    advance(1);
    EXPECT_EQ(fired, 1);
    advance(5);
    EXPECT_EQ(fired, 1);
}

struct RecordingBackend : fnd::MainLoopBackend {
    std::vector<fnd::MonoTime> armed;
    int wakes = 0;
    void wake() override { ++wakes; }
    void armTimer(fnd::MonoTime deadline) override { armed.push_back(deadline); }
};

TEST_F(TimerTest, LeewayLetsABackendGroupWakeupsButNeverFiresLate) {
    RecordingBackend backend;
    fnd::MainLoop::setBackend(&backend);
    std::vector<double> fired;
    auto a = DispatchSourceTimer::create(DispatchQueue::main());
    a->setTimer(DispatchTime::now() + 1.0, 10, 0.2);
    a->setEventHandler([&] { fired.push_back(now()); });
    auto b = DispatchSourceTimer::create(DispatchQueue::main());
    b->setTimer(DispatchTime::now() + 1.1, 10, 0);
    b->setEventHandler([&] { fired.push_back(now()); });
    a->resume();
    b->resume();
    ASSERT_FALSE(backend.armed.empty());
    // One wake-up at 1.1 s serves both: inside a's window, at b's deadline.
    EXPECT_EQ(backend.armed.back(), fnd::secondsToNanos(1.1));
    clock().advanceTo(backend.armed.back());
    fnd::MainLoop::drain();
    EXPECT_EQ(fired.size(), 2u);
    fnd::MainLoop::setBackend(nullptr);
}

struct Ticker : NSObject {
    int ticks = 0;
    void onTimer(NSTimer* t) {
        ++ticks;
        lastInfo = t->userInfo().toString();
    }
    std::string lastInfo;
};

TEST_F(TimerTest, RepeatingNSTimerSkipsToNextFutureMultipleWhenLate) {
    std::vector<double> fired;
    auto timer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        1.0, true, [&](NSTimer*) { fired.push_back(now()); });
    advance(2);
    EXPECT_EQ(fired, (std::vector<double>{1, 2}));
    clock().advanceBy(2.5);  // late by more than one interval: now 4.5
    runUntilIdle();
    advance(1);
    EXPECT_EQ(fired, (std::vector<double>{1, 2, 4.5, 5}));
    timer->invalidate();
    advance(3);
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, OneShotTimerFiresOnceAndIsInvalidated) {
    int fired = 0;
    fnd::Weak<NSTimer> weak;
    {
        auto timer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
            0.5, false, [&](NSTimer*) { ++fired; });
        weak = fnd::Weak<NSTimer>(timer);
    }
    EXPECT_FALSE(weak.expired()) << "the loop retains a scheduled timer";
    advance(2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired()) << "released once fired";
}

TEST_F(TimerTest, TargetIsWeakAndUserInfoIsPassed) {
    auto target = fnd::make<Ticker>();
    auto timer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        1.0, target.get(), &Ticker::onTimer, fnd::Value("info"), true);
    advance(1);
    EXPECT_EQ(target->ticks, 1);
    EXPECT_EQ(target->lastInfo, "info");
    target.reset();
    advance(1);
    EXPECT_FALSE(timer->isValid()) << "a dead target invalidates its timer";
}

TEST_F(TimerTest, FireDateParksAndReanchors) {
    int fired = 0;
    auto timer =
        NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(1.0, true, [&](NSTimer*) { ++fired; });
    timer->setFireDate(NSDate::distantFuture());
    advance(10);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(timer->fireDate(), NSDate::distantFuture());
    timer->setFireDate(NSDate::dateWithTimeIntervalSinceNow(0.25));
    advance(0.25);
    EXPECT_EQ(fired, 1);
    advance(1);
    EXPECT_EQ(fired, 2);
    EXPECT_NEAR(timer->fireDate().timeIntervalSinceNow(), 1.0, 1e-6);
    timer->fire();
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(timer->isValid()) << "fire() leaves a repeating timer scheduled";
    timer->invalidate();
}

TEST_F(TimerTest, DelayedCallsRunCancelAndDieWithTheirObject) {
    auto obj = fnd::make<NSObject>();
    std::vector<std::string> calls;
    obj->performSelectorWithObjectAfterDelay("save", 1, [&] { calls.push_back("save"); });
    obj->performSelectorWithObjectAfterDelay("load", 1, [&] { calls.push_back("load"); });
    obj->performAfterDelay(2, [&] { calls.push_back("later"); });
    obj->cancelPreviousPerformRequestsWithTargetSelector("save");
    advance(1);
    EXPECT_EQ(calls, std::vector<std::string>{"load"});
    obj->performAfterDelay(1, [&] { calls.push_back("gone"); });
    obj.reset();
    advance(5);
    EXPECT_EQ(calls, std::vector<std::string>{"load"});
}

TEST_F(TimerTest, SourceOnASerialQueueTicksOnThatQueue) {
    auto q = DispatchQueue::create("timers");
    auto timer = DispatchSourceTimer::create(*q);
    std::atomic<int> ticks{0};
    std::atomic<bool> onQueue{true};
    timer->setTimer(DispatchTime::now() + 1.0, 1.0, 0);
    timer->setEventHandler([&] {
        onQueue = onQueue && q->isCurrent();
        ++ticks;
    });
    timer->resume();
    clock().advanceBy(1);
    ASSERT_TRUE(fnd::mainWait([&] { return ticks.load() == 1; }, 5));
    clock().advanceBy(1);
    ASSERT_TRUE(fnd::mainWait([&] { return ticks.load() == 2; }, 5));
    timer->cancel();
    EXPECT_TRUE(onQueue.load());
}

}  // namespace
