// NetReachabilityCheck: turns every change of the network's reachability into one
// application-wide notification, "net status changed" (no object, main thread). The watch is
// the platform's netlink reachability monitor for the IPv4 "any" address, started once.
// One shared instance made under a lock and kept until the process ends; main thread.
#pragma once

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Reachability.h"

inline constexpr const char* kNetStatusChangedNotification = "net status changed";

class NetReachabilityCheck : public NSObject {
public:
    static NetReachabilityCheck* shareInstance();

    // Starts the watch once; later calls do nothing.
    void startNetworkReachability();
    // The monitor's change report.
    void reachabilityChanged(NSNotification* notification);
    // 0 not reachable, 1 mobile only, 2 Wi-Fi; 0 before the watch starts.
    int currentNetStatus() const;
    bool isReachable() const { return currentNetStatus() != 0; }

    // The monitor, for tests that move its status; none before the watch starts.
    NetworkReachability* monitor() const { return m_Reachablity.get(); }

private:
    fnd::Ref<NetworkReachability> m_Reachablity;
};
