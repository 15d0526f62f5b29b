// Reachability against real link changes, inside the sandbox's own network namespace where
// interfaces may be taken down.
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Reachability.h"
#include "tests/support/NetSandbox.h"

namespace {

// Sets an interface of the calling thread's namespace up or down.
bool setLinkUp(const char* name, bool up) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq req{};
    std::strncpy(req.ifr_name, name, IFNAMSIZ - 1);
    bool ok = ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    if (ok) {
        req.ifr_flags =
            static_cast<short>(up ? (req.ifr_flags | IFF_UP) : (req.ifr_flags & ~IFF_UP));
        ok = ioctl(fd, SIOCSIFFLAGS, &req) == 0;
    }
    close(fd);
    return ok;
}

class ReachabilityNetTest : public sandbox::NetTest {};

TEST_F(ReachabilityNetTest, ReportsLinksGoingDownAndUp) {
    sandbox::SandboxNetwork net;  // this thread moves into the sandbox's own namespace
    net.AddHost();                // a port on the bridge gives it a carrier
    fnd::MainLoop::initialize();
    ASSERT_TRUE(fnd::MainLoop::runUntil(
        [] { return NetworkReachability::computeStatus() == ReachableViaWiFi; }, 10));

    auto monitor = NetworkReachability::reachabilityForInternetConnection();
    std::vector<NetworkStatus> seen;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kNetworkReachabilityChangedNotification, monitor.get(), nullptr,
        [&](NSNotification*) { seen.push_back(monitor->currentReachabilityStatus()); });
    ASSERT_TRUE(monitor->startNotifier());
    EXPECT_TRUE(monitor->isReachable());

    ASSERT_TRUE(setLinkUp("lo", false));  // loopback does not count: looked at, no change
    EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return monitor->checkCount() >= 1; }, 10));
    fnd::MainLoop::runUntilIdle();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(monitor->isReachable());

    ASSERT_TRUE(setLinkUp("sbr0", false));
    EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return !seen.empty(); }, 10));
    EXPECT_EQ(seen, std::vector<NetworkStatus>{NotReachable});
    EXPECT_FALSE(monitor->isReachable());

    ASSERT_TRUE(setLinkUp("sbr0", true));
    ASSERT_TRUE(setLinkUp("lo", true));
    EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return seen.size() == 2; }, 10));
    EXPECT_EQ(seen, (std::vector<NetworkStatus>{NotReachable, ReachableViaWiFi}));
    monitor->stopNotifier();
}

}  // namespace
