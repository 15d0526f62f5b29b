// The shared preferences model and the reachability check.
#include <gmock/gmock.h>

#include "Library/LibOcUtils/NetReachabilityCheck.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class Watcher : public NSObject {
public:
    std::vector<int64_t> seen;
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange& change,
                                                     void*) override {
        seen.push_back(change[NSKeyValueChangeNewKey].toInt());
    }
};

class PreferencesTest : public fnd::test::MainLoopTest {
protected:
    void TearDown() override {
        prefs->setAutoConnectHandler({});
        prefs->setQualityHandler({});
        MainLoopTest::TearDown();
    }
    OrvPreferences* prefs = OrvPreferences::shareInstance();
};

TEST_F(PreferencesTest, SharedModelStartsWithTheInitialValues) {
    EXPECT_EQ(prefs, OrvPreferences::shareInstance());
    EXPECT_EQ(prefs->maxTransRate(), 4096);
    EXPECT_EQ(prefs->screenBroadcastQuality(), 1);
    EXPECT_EQ(prefs->isTcpComMode(), 1);
    EXPECT_EQ(prefs->strSilent(), "");
    EXPECT_EQ(static_cast<uint32_t>(prefs->silentBackgndColor()), 0xFF000000u);
}

TEST_F(PreferencesTest, AutoConnectTellsTheFacadeOnlyOnAChange) {
    std::vector<bool> told;
    prefs->setAutoConnectHandler([&](bool on) { told.push_back(on); });
    prefs->setIsAutoConnect(prefs->isAutoConnect());
    EXPECT_TRUE(told.empty());
    prefs->setIsAutoConnect(2);
    EXPECT_EQ(prefs->isAutoConnect(), 2);
    prefs->setIsAutoConnect(0);
    EXPECT_THAT(told, ::testing::ElementsAre(true, false));
}

TEST_F(PreferencesTest, QualityAndObservedSettingsNotifyOnEveryCall) {
    std::vector<int> qualities;
    prefs->setQualityHandler([&](int q) { qualities.push_back(q); });
    prefs->setScreenBroadcastQuality(prefs->screenBroadcastQuality());
    prefs->setScreenBroadcastQuality(3);
    EXPECT_EQ(qualities.size(), 2u);
    fnd::Ref<Watcher> watcher(new Watcher());
    prefs->addObserverForKeyPathOptionsContext(watcher.get(), "batteryShowBelowThresholdNum",
                                               NSKeyValueObservingOptionNew, nullptr);
    prefs->setBatteryShowBelowThresholdNum(prefs->batteryShowBelowThresholdNum());
    prefs->setBatteryShowBelowThresholdNum(20);
    prefs->removeObserverForKeyPath(watcher.get(), "batteryShowBelowThresholdNum");
    EXPECT_THAT(watcher->seen, ::testing::ElementsAre(30, 20));
    prefs->setBatteryShowBelowThresholdNum(30);
    prefs->setScreenBroadcastQuality(1);
}

class ReachabilityTest : public fnd::test::MainLoopTest {};

TEST_F(ReachabilityTest, OneNotificationPerChangeAndTheStatusFollows) {
    NetReachabilityCheck* check = NetReachabilityCheck::shareInstance();
    if (check->monitor() == nullptr) {
        EXPECT_FALSE(check->isReachable());  // not started yet
    }
    int posted = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kNetStatusChangedNotification, nullptr, nullptr, [&](NSNotification*) { ++posted; });
    check->startNetworkReachability();
    NetworkReachability* monitor = check->monitor();
    ASSERT_NE(monitor, nullptr);
    check->startNetworkReachability();  // no second monitor, no second observation
    EXPECT_EQ(check->monitor(), monitor);
    runUntilIdle();
    const int before = posted;
    const NetworkStatus now = monitor->currentReachabilityStatus();
    const NetworkStatus other = now == ReachableViaWiFi ? NotReachable : ReachableViaWiFi;
    monitor->setStatusForTesting(other);
    monitor->setStatusForTesting(other);  // no change: no notification
    monitor->setStatusForTesting(ReachableViaWiFi);
    runUntilIdle();
    EXPECT_EQ(posted - before, now == ReachableViaWiFi ? 2 : 1);
    EXPECT_TRUE(check->isReachable());
    EXPECT_EQ(check->currentNetStatus(), 2);
    monitor->setStatusForTesting(NotReachable);
    runUntilIdle();
    EXPECT_FALSE(check->isReachable());
}

}  // namespace
