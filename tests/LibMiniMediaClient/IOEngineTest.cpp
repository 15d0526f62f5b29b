// The engine's timers on a hand-moved clock: heap order, catching up, and callbacks that stop
// or restart their own timer. The loop runs on its thread; RunSync is the barrier after which
// everything due by the clock has fired.
#include <gtest/gtest.h>

#include <vector>

#include "Library/LibMiniMediaClient/IOEngine.h"

namespace {

class EngineTimers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Open(8));
        ASSERT_TRUE(engine.Start());
    }
    void Advance(int64_t ms) {
        clock.Advance(ms);
        engine.RunSync([] {});
    }
    CManualEngineClock clock;
    CIOEngine engine{clock};
};

TEST_F(EngineTimers, PeriodicTimerThatFellBehindFiresOncePerMissedInterval) {
    int fired = 0;
    CTimerHandler timer(100, true, [&] { ++fired; });
    engine.RunSync([&] { engine.StartTimer(&timer); });
    Advance(399);  // due times 100, 200, 300 and ... 399 < 400: three
    EXPECT_EQ(fired, 3);
    Advance(1);
    EXPECT_EQ(fired, 4);
    engine.RunSync([&] { engine.StopTimer(&timer); });
}

TEST_F(EngineTimers, OneShotFiresOnceAndTimersFireInDueOrder) {
    std::vector<int> order;
    CTimerHandler late(300, false, [&] { order.push_back(3); });
    CTimerHandler early(100, false, [&] { order.push_back(1); });
    CTimerHandler middle(200, false, [&] { order.push_back(2); });
    engine.RunSync([&] {
        engine.StartTimer(&late);
        engine.StartTimer(&early);
        engine.StartTimer(&middle);
        EXPECT_FALSE(engine.StartTimer(&middle));  // already scheduled
    });
    Advance(1000);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(early.IsScheduled());
}

TEST_F(EngineTimers, OneShotThatRearmsItselfInItsCallbackStaysScheduled) {
    int fired = 0;
    CTimerHandler* self = nullptr;
    CTimerHandler oneShot(100, false, [&] {
        if (++fired < 3) engine.RestartTimer(self);
    });
    self = &oneShot;
    engine.RunSync([&] { engine.StartTimer(&oneShot); });
    Advance(100);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(oneShot.IsScheduled());  // the loop left the re-armed timer alone
    Advance(100);
    Advance(100);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(oneShot.IsScheduled());
}

TEST_F(EngineTimers, TimerStoppedAndFreedByItsCallbackIsNotTouchedAgain) {
    int fired = 0;
    CTimerHandler* self = nullptr;
    self = new CTimerHandler(50, true, [&] {
        ++fired;
        engine.StopTimer(self);
        delete self;  // the sanitizer build catches any later touch
    });
    engine.RunSync([&] { engine.StartTimer(self); });
    Advance(500);  // ten intervals late, yet it fires once: it stopped itself
    EXPECT_EQ(fired, 1);
}

TEST_F(EngineTimers, DeferredCallsQueuedDuringThePassRunInThatPass) {
    std::vector<int> order;
    CDeferredHandler second([&] { order.push_back(2); });
    CDeferredHandler first([&] {
        order.push_back(1);
        engine.QueueDeferred(&second);
    });
    engine.RunSync([&] {
        engine.QueueDeferred(&first);
        engine.QueueDeferred(&first);  // queued once only
    });
    engine.RunSync([] {});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
