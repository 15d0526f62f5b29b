// Network reachability: watches links, IPv4 addresses and routes through a netlink socket on
// a worker thread and, after a 200-ms quiet spell, recomputes the status (an up, running,
// non-loopback interface with IPv4 means reachable "via WiFi"; WWAN never happens). A change
// posts kNetworkReachabilityChangedNotification (object = the monitor) on main.
// Control and status calls on the main thread; the watch runs on its own thread.
#pragma once

#include "Platform/Foundation/Object.h"

#include <atomic>
#include <cstdint>
#include <thread>

enum NetworkStatus : int { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

inline constexpr const char* kNetworkReachabilityChangedNotification =
    "kNetworkReachabilityChangedNotification";

class NetworkReachability : public NSObject {
public:
    // The watch of the IPv4 "any" address: the network in general, over any interface.
    static fnd::Ref<NetworkReachability> reachabilityForInternetConnection();
    ~NetworkReachability() override;

    bool startNotifier();  // false when the netlink socket cannot be opened
    void stopNotifier();   // joins the watch thread
    NetworkStatus currentReachabilityStatus() const { return m_status.load(); }
    bool isReachable() const { return currentReachabilityStatus() != NotReachable; }

    // Tests: sets the status as a watch would, posting when it changes.
    void setStatusForTesting(NetworkStatus status);
    // How many recomputations the watch thread has made (tests and diagnostics).
    uint64_t checkCount() const { return m_checks.load(); }

    // The status the interfaces of the calling thread's network namespace give now.
    static NetworkStatus computeStatus();

private:
    NetworkReachability() = default;
    void watch(int netlinkFd, int stopFd);
    void report(NetworkStatus status);

    std::atomic<NetworkStatus> m_status{NotReachable};
    std::atomic<uint64_t> m_checks{0};
    std::thread m_thread;
    int m_stopPipe[2] = {-1, -1};
};
