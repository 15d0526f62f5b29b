#include "View/Classroom/CommonTransactions.h"

#include "Library/LibOcUtils/NetReachabilityCheck.h"

CommonTransactions::~CommonTransactions() { removeNetObserver(); }

void CommonTransactions::init() {
    NetReachabilityCheck::shareInstance()->startNetworkReachability();
    addNetObserver();
}

void CommonTransactions::addNetObserver() {
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &CommonTransactions::netChanged, kNetStatusChangedNotification);
}

void CommonTransactions::removeNetObserver() {
    NSNotificationCenter::defaultCenter().removeObserverNameObject(this,
                                                                   kNetStatusChangedNotification);
}

void CommonTransactions::netChanged(NSNotification*) { networkConnected(); }
