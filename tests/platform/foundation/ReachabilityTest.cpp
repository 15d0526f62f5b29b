// Reachability's reporting on main: one notification per change, object = the monitor.
#include <gtest/gtest.h>

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class ReachabilityTest : public fnd::test::MainLoopTest {};

TEST_F(ReachabilityTest, PostsOncePerStatusChange) {
    auto monitor = NetworkReachability::reachabilityForInternetConnection();
    std::vector<NetworkStatus> seen;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kNetworkReachabilityChangedNotification, monitor.get(), nullptr, [&](NSNotification* n) {
            seen.push_back(
                static_cast<NetworkReachability*>(n->object())->currentReachabilityStatus());
        });
    monitor->setStatusForTesting(NotReachable);  // a known start, whatever this machine has
    seen.clear();
    monitor->setStatusForTesting(ReachableViaWiFi);
    monitor->setStatusForTesting(ReachableViaWiFi);
    monitor->setStatusForTesting(NotReachable);
    EXPECT_EQ(seen, (std::vector<NetworkStatus>{ReachableViaWiFi, NotReachable}));
    EXPECT_FALSE(monitor->isReachable());
}

}  // namespace
