#include "Library/LibOcUtils/NetReachabilityCheck.h"

#include <mutex>

#include "Platform/Foundation/Notification.h"

NetReachabilityCheck* NetReachabilityCheck::shareInstance() {
    static std::mutex lock;
    static NetReachabilityCheck* shared = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (shared == nullptr) {
        shared = new NetReachabilityCheck();
        shared->retain();  // kept until the process ends
    }
    return shared;
}

void NetReachabilityCheck::startNetworkReachability() {
    if (m_Reachablity) return;
    m_Reachablity = NetworkReachability::reachabilityForInternetConnection();
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &NetReachabilityCheck::reachabilityChanged, kNetworkReachabilityChangedNotification,
        m_Reachablity.get());
    m_Reachablity->startNotifier();
}

void NetReachabilityCheck::reachabilityChanged(NSNotification*) {
    NSNotificationCenter::defaultCenter().postNotificationNameObject(kNetStatusChangedNotification,
                                                                     nullptr);
}

int NetReachabilityCheck::currentNetStatus() const {
    return m_Reachablity ? static_cast<int>(m_Reachablity->currentReachabilityStatus()) : 0;
}
