// Notification delivery rules: order, matching, snapshots during delivery, weak observers,
// tokens, and posting from other threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

struct Recorder : NSObject {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void heard(NSNotification* n) { log->push_back(tag + ":" + n->name()); }
};

class NotificationTest : public fnd::test::MainLoopTest {
protected:
    fnd::Ref<Recorder> recorder(const std::string& tag) {
        auto r = fnd::make<Recorder>();
        r->log = &log;
        r->tag = tag;
        return r;
    }
    NSNotificationCenter center;
    std::vector<std::string> log;
};

TEST_F(NotificationTest, MatchesByNameAndSenderInRegistrationOrder) {
    auto sender = fnd::make<NSObject>();
    auto other = fnd::make<NSObject>();
    auto any = recorder("any"), named = recorder("named"), fromSender = recorder("sender");
    center.addObserverSelectorNameObject(any.get(), &Recorder::heard, "");
    center.addObserverSelectorNameObject(named.get(), &Recorder::heard, "A");
    center.addObserverSelectorNameObject(fromSender.get(), &Recorder::heard, "A", sender.get());

    center.postNotificationNameObject("A", sender.get());
    center.postNotificationNameObject("A", other.get());
    center.postNotificationNameObject("B", nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"any:A", "named:A", "sender:A", "any:A", "named:A",
                                             "any:B"}));
}

TEST_F(NotificationTest, RemovalDuringDeliverySkipsAndAdditionWaitsForNextPost) {
    auto first = recorder("first"), second = recorder("second"), late = recorder("late");
    fnd::ObserverToken remover =
        center.addObserverForNameObjectQueueUsingBlock("X", nullptr, nullptr, [&](NSNotification*) {
            center.removeObserver(second.get());
            center.addObserverSelectorNameObject(late.get(), &Recorder::heard, "X");
        });
    center.addObserverSelectorNameObject(first.get(), &Recorder::heard, "X");
    center.addObserverSelectorNameObject(second.get(), &Recorder::heard, "X");
    center.postNotificationNameObject("X", nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"first:X"});
    remover.reset();
    log.clear();
    center.postNotificationNameObject("X", nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:X", "late:X"}));
}

TEST_F(NotificationTest, TwiceRegisteredMeansTwoCallsAndDeadObserversAreSkipped) {
    auto twice = recorder("twice");
    center.addObserverSelectorNameObject(twice.get(), &Recorder::heard, "N");
    center.addObserverSelectorNameObject(twice.get(), &Recorder::heard, "N");
    {
        auto shortLived = recorder("gone");
        center.addObserverSelectorNameObject(shortLived.get(), &Recorder::heard, "N");
    }
    center.postNotificationNameObject("N", nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"twice:N", "twice:N"}));
    center.removeObserverNameObject(twice.get(), "N");
    log.clear();
    center.postNotificationNameObject("N", nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationTest, TokenRemovesItsBlockWhenDestroyed) {
    int calls = 0;
    {
        auto token = center.addObserverForNameObjectQueueUsingBlock(
            "T", nullptr, nullptr, [&](NSNotification*) { ++calls; });
        center.postNotificationNameObject("T", nullptr);
    }
    center.postNotificationNameObject("T", nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationTest, PostsFromWorkersAreDeliveredOnMainWithTheirObjects) {
    auto r = recorder("main");
    center.addObserverSelectorNameObject(r.get(), &Recorder::heard, "");
    std::thread::id deliveredOn;
    fnd::Weak<NSObject> payload;
    auto token = center.addObserverForNameObjectQueueUsingBlock(
        "OnMain", nullptr, nullptr, [&](NSNotification* n) {
            deliveredOn = std::this_thread::get_id();
            EXPECT_NE(n->object(), nullptr) << "the notification keeps its object alive";
            EXPECT_EQ(n->userInfo().at("k").toInt(), 5);
        });
    std::thread worker([&] {
        auto obj = fnd::make<NSObject>();
        payload = fnd::Weak<NSObject>(obj);
        center.postNotificationOnMain("OnMain", obj, {{"k", 5}});
        center.postNotificationNameObject("Wrong", nullptr);  // forwarded to main, with a diag
    });
    worker.join();
    expectDiag("dispatch", "posted off the main thread");
    EXPECT_TRUE(log.empty()) << "nothing is delivered on a worker";
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"main:OnMain", "main:Wrong"}));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_TRUE(payload.expired());
}

TEST_F(NotificationTest, OnMainPostSeesObserversRegisteredWhenItRuns) {
    center.postNotificationOnMain("Later", nullptr, {});
    auto r = recorder("registered-after-post");
    center.addObserverSelectorNameObject(r.get(), &Recorder::heard, "Later");
    runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"registered-after-post:Later"});
}

TEST_F(NotificationTest, BlockWithAWorkerQueueRunsThere) {
    auto q = DispatchQueue::create("observer");
    std::atomic<bool> onQueue{false};
    auto token = center.addObserverForNameObjectQueueUsingBlock(
        "Q", nullptr, q.get(), [&](NSNotification*) { onQueue = q->isCurrent(); });
    center.postNotificationNameObject("Q", nullptr);
    EXPECT_TRUE(fnd::mainWait([&] { return onQueue.load(); }, 5));
}

}  // namespace
