// The object a core notification carries in its userInfo under its class name.
#pragma once

#include "Platform/Foundation/Notification.h"

template <class T>
T* notificationPayload(NSNotification* n, const char* className) {
    const auto& info = n->userInfo();
    const auto it = info.find(className);
    return it == info.end() ? nullptr : it->second.object<T>();
}
