// CommonTransactions: the base of the member list and the facade. It starts the shared
// reachability watch, turns each "net status changed" into networkConnected (the facade
// restarts the class session), and holds the teacher's name.
// Made with init after construction (subscriptions need a living object); main thread.
#pragma once

#include <string>

#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Object.h"

class CommonTransactions : public NSObject {
public:
    ~CommonTransactions() override;

    virtual void init();
    void addNetObserver();
    void removeNetObserver();
    void netChanged(NSNotification* notification);
    virtual void networkConnected() {}
    virtual void noNetworkConnected() {}

    FND_PROPERTY(std::string, teacherName, setTeacherName, {})
};
