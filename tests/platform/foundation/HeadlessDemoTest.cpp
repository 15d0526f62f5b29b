// The layer's headless demonstration: worker threads raise numbered events through a toy
// event centre (class registry + postNotificationOnMain), and the named notifications reach
// main in order with typed objects; a dispatch-source timer and an NSTimer tick on the
// virtual clock; a KVO observer sees old and new values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

// Parameter objects built from the raw bytes of an event, as the core's event classes are.
struct EventData : NSObject {
    virtual EventData* initWithBufferSize(const uint8_t* bytes, size_t len) = 0;
};

struct CountEvent : EventData {
    uint32_t worker = 0, number = 0;
    EventData* initWithBufferSize(const uint8_t* bytes, size_t len) override {
        if (len != 8) return nullptr;
        std::memcpy(&worker, bytes, 4);
        std::memcpy(&number, bytes + 4, 4);
        return this;
    }
};

struct PingEvent : CountEvent {};

// The toy centre: event number -> (parameter class, notification name).
class ToyEventCentre {
public:
    struct Row {
        const char* className;
        const char* notification;
    };
    explicit ToyEventCentre(std::map<int, Row> table) : m_table(std::move(table)) {}

    // Any thread: builds the parameter object here, delivers on main.
    void notifyEvent(int event, const uint8_t* bytes, size_t len) {
        auto row = m_table.find(event);
        if (row == m_table.end()) return;
        const NSClass* cls = NSClassFromString(row->second.className);
        auto param = fnd::cast<EventData>(cls ? cls->alloc() : nullptr);
        if (!param || !param->initWithBufferSize(bytes, len)) return;
        NSNotificationCenter::defaultCenter().postNotificationOnMain(
            row->second.notification, nullptr, {{row->second.className, param}});
    }

private:
    std::map<int, Row> m_table;
};

struct Student : NSObject {
    FND_PROPERTY(int, battery, setBattery, 100)
};

struct BatteryWatcher : NSObject {
    std::vector<std::pair<int64_t, int64_t>> changes;  // old, new
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange& c, void*) override {
        changes.emplace_back(c.oldValue.toInt(), c.newValue.toInt());
    }
};

class HeadlessDemoTest : public fnd::test::MainLoopTest {};

TEST_F(HeadlessDemoTest, WorkerEventsArriveOnMainInOrderWithTypedObjects) {
    fnd::registerClass<CountEvent>("CountEvent");
    fnd::registerClass<PingEvent>("PingEvent");
    ToyEventCentre centre({{1, {"CountEvent", "countChanged"}}, {2, {"PingEvent", "pinged"}}});

    constexpr uint32_t kWorkers = 3, kEvents = 100;
    std::map<uint32_t, std::vector<uint32_t>> seen;  // worker -> numbers, in arrival order
    size_t pings = 0;
    auto& nc = NSNotificationCenter::defaultCenter();
    auto counts = nc.addObserverForNameObjectQueueUsingBlock(
        "countChanged", nullptr, nullptr, [&](NSNotification* n) {
            EXPECT_TRUE(fnd::isMainThread());
            auto* e = n->userInfo().at("CountEvent").object<CountEvent>();
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->className(), "CountEvent");
            seen[e->worker].push_back(e->number);
        });
    auto pingToken = nc.addObserverForNameObjectQueueUsingBlock(
        "pinged", nullptr, nullptr, [&](NSNotification* n) {
            EXPECT_NE(n->userInfo().at("PingEvent").object<PingEvent>(), nullptr);
            ++pings;
        });

    std::vector<std::thread> workers;
    for (uint32_t w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&centre, w] {
            for (uint32_t i = 0; i < kEvents; ++i) {
                uint8_t bytes[8];
                std::memcpy(bytes, &w, 4);
                std::memcpy(bytes + 4, &i, 4);
                centre.notifyEvent(i % 10 == 0 ? 2 : 1, bytes, sizeof bytes);
            }
        });
    }
    for (auto& t : workers) fnd::joinServicingMain(t);
    runUntilIdle();

    ASSERT_EQ(seen.size(), kWorkers);
    for (const auto& [worker, numbers] : seen) {
        SCOPED_TRACE(worker);
        ASSERT_EQ(numbers.size(), kEvents - kEvents / 10);
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    }
    EXPECT_EQ(pings, kWorkers * kEvents / 10);
}

TEST_F(HeadlessDemoTest, SourceTimerNSTimerAndObserverOnTheVirtualClock) {
    auto source = DispatchSourceTimer::create(DispatchQueue::main());
    std::vector<double> sourceTicks, timerTicks;
    source->setTimer(DispatchTime::now() + 1.0, 1.0, 0.2);  // 1000 ms, 200 ms leeway
    source->setEventHandler([&] { sourceTicks.push_back(fnd::nanosToSeconds(clock().monoNow())); });
    source->resume();
    auto timer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        1.0, true, [&](NSTimer*) { timerTicks.push_back(fnd::nanosToSeconds(clock().monoNow())); });

    auto student = fnd::make<Student>();
    auto watcher = fnd::make<BatteryWatcher>();
    student->addObserverForKeyPathOptionsContext(
        watcher.get(), "battery", NSKeyValueObservingOptionNew | NSKeyValueObservingOptionOld,
        nullptr);
    auto drain = DispatchSourceTimer::create(DispatchQueue::main());
    drain->setTimer(DispatchTime::now() + 0.5, 1.0, 0);
    drain->setEventHandler([&] { student->setBattery(student->battery() - 10); });
    drain->resume();

    advance(3);
    EXPECT_EQ(sourceTicks, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(timerTicks, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(watcher->changes,
              (std::vector<std::pair<int64_t, int64_t>>{{100, 90}, {90, 80}, {80, 70}}));
    timer->invalidate();
    source->cancel();
    drain->cancel();
}

}  // namespace
