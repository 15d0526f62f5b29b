#include "Library/LibOcUtils/OrvPreferences.h"

#include <mutex>

OrvPreferences* OrvPreferences::shareInstance() {
    static std::mutex lock;
    static OrvPreferences* shared = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (shared == nullptr) {
        shared = new OrvPreferences();
        shared->retain();  // kept until the process ends
    }
    return shared;
}

void OrvPreferences::setIsAutoConnect(int32_t value) {
    if (value == isAutoConnect()) return;
    storeIsAutoConnect(value);
    if (m_autoConnectHandler) m_autoConnectHandler(value != 0);
}

void OrvPreferences::setScreenBroadcastQuality(int32_t value) {
    storeScreenBroadcastQuality(value);
    if (m_qualityHandler) m_qualityHandler(value);
}
