// The centre's main-queue timers on the virtual clock: first ticks, periods, phase kept on
// a repeated create, release and re-create, the delayed timer, release from inside a tick,
// and no tick after the owner is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

using Ticks = std::vector<std::pair<int, int64_t>>;  // timer id, virtual milliseconds

class TickingOwner : public EventNotificationCenter {
public:
    explicit TickingOwner(Ticks& ticks) : EventNotificationCenter(nullptr, 0), m_ticks(ticks) {}
    std::function<void(int)> onTick;

protected:
    void TimerCallback(int id) override {
        const fnd::MonoTime now = fnd::Clock::current().monoNow();
        m_ticks.emplace_back(id, std::llround(static_cast<double>(now) / 1e6));
        if (onTick) onTick(id);
    }

private:
    Ticks& m_ticks;
};

class EventCentreTimerTest : public fnd::test::MainLoopTest {
protected:
    Ticks ticks;
    TickingOwner owner{ticks};
};

TEST_F(EventCentreTimerTest, CreateTimerTicksAtOnceThenEveryPeriod) {
    owner.CreateTimer(1, 1000);
    advance(3.5);
    EXPECT_EQ(ticks, (Ticks{{1, 0}, {1, 1000}, {1, 2000}, {1, 3000}}));
    owner.ReleaseTimer(1);
}

TEST_F(EventCentreTimerTest, SecondCreateKeepsThePhaseAndReleaseStartsAfresh) {
    owner.CreateTimer(3, 300);
    advance(0.1);
    owner.CreateTimer(3, 300);  // running: no change
    advance(0.55);
    EXPECT_EQ(ticks, (Ticks{{3, 0}, {3, 300}, {3, 600}}));

    owner.ReleaseTimer(3);
    EXPECT_FALSE(owner.HasTimer(3));
    advance(0.05);  // t = 0.7
    owner.CreateTimer(3, 300);
    advance(0.35);
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_EQ(ticks[3].second, 700);
    EXPECT_EQ(ticks[4].second, 1000);
    owner.ReleaseTimer(3);
}

TEST_F(EventCentreTimerTest, DelayedTimerTicksFirstAfterTheDelay) {
    owner.CreateTimerDelay(100, 5000, 5000);
    advance(4.9);
    EXPECT_TRUE(ticks.empty());
    advance(10.2);
    EXPECT_EQ(ticks, (Ticks{{100, 5000}, {100, 10000}, {100, 15000}}));
    owner.ReleaseTimer(100);
}

TEST_F(EventCentreTimerTest, TimersAreKeptApartByIdAndReleaseOfUnknownIdChangesNothing) {
    owner.CreateTimer(1, 1000);
    owner.CreateTimer(2, 2000);
    owner.ReleaseTimer(7);
    advance(2);
    // Ticks due at the same time may come in either order.
    std::sort(ticks.begin(), ticks.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    EXPECT_EQ(ticks, (Ticks{{1, 0}, {2, 0}, {1, 1000}, {1, 2000}, {2, 2000}}));
    owner.ReleaseTimer(1);
    owner.ReleaseTimer(2);
}

TEST_F(EventCentreTimerTest, TickMayReleaseItsOwnTimer) {
    int left = 3;
    owner.onTick = [&](int id) {
        if (--left == 0) owner.ReleaseTimer(id);
    };
    owner.CreateTimer(3, 300);
    advance(2);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_FALSE(owner.HasTimer(3));
}

TEST_F(EventCentreTimerTest, NoTickReachesADestroyedOwner) {
    Ticks late;
    {
        TickingOwner shortLived(late);
        shortLived.CreateTimer(2, 2000);
        runUntilIdle();
    }
    advance(5);
    EXPECT_EQ(late, (Ticks{{2, 0}}));
}

}  // namespace
