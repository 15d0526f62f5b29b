// OrvPreferences: the teacher's preferences as one shared, observable object: 25 integer
// settings and the custom silence text, the working copy between "config.xml" and the option
// screens. Observers register by a property's getter name and hear the new value after every
// setter call, changed or not. Two setters have effects, through hooks the owner installs:
// setIsAutoConnect (only on a change) tells the class facade, and setScreenBroadcastQuality
// (on every call) tells the screen source.
// One shared instance made under a lock and kept until the process ends; everything else on
// the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/Foundation/Object.h"

class OrvPreferences : public NSObject {
public:
    static OrvPreferences* shareInstance();

    // Hooks of the two setters with effects (none: only store).
    void setAutoConnectHandler(std::function<void(bool)> handler) {
        m_autoConnectHandler = std::move(handler);
    }
    void setQualityHandler(std::function<void(int)> handler) {
        m_qualityHandler = std::move(handler);
    }

    // Stores only when the value differs, then tells the facade on (non-zero) or off.
    void setIsAutoConnect(int32_t value);
    // Stores, then passes the value to the screen source, on every call.
    void setScreenBroadcastQuality(int32_t value);

    FND_PROPERTY(int32_t, isAutoConnect, storeIsAutoConnect, 0)
    FND_PROPERTY(int32_t, isShowDefaultSilent, setIsShowDefaultSilent, 1)
    FND_PROPERTY(std::string, strSilent, setStrSilent, {})
    FND_PROPERTY(int32_t, silentTextColor, setSilentTextColor, static_cast<int32_t>(0xFFFFFFFFu))
    FND_PROPERTY(int32_t, silentBackgndColor, setSilentBackgndColor,
                 static_cast<int32_t>(0xFF000000u))
    FND_PROPERTY(int32_t, isAutoCleanHandup, setIsAutoCleanHandup, 1)
    FND_PROPERTY(int32_t, isNotifyHandup, setIsNotifyHandup, 1)
    FND_PROPERTY(int32_t, isNotifyReceiveMsg, setIsNotifyReceiveMsg, 1)
    FND_PROPERTY(int32_t, isBatteryShowAlways, setIsBatteryShowAlways, 1)
    FND_PROPERTY(int32_t, batteryShowBelowThresholdNum, setBatteryShowBelowThresholdNum, 30)
    FND_PROPERTY(int32_t, bindInterface, setBindInterface, 0)
    FND_PROPERTY(int32_t, networkType, setNetworkType, 0)
    FND_PROPERTY(int32_t, maxTransRate, setMaxTransRate, 4096)
    FND_PROPERTY(int32_t, maxPacketSize, setMaxPacketSize, 2)
    FND_PROPERTY(int32_t, transReliability, setTransReliability, 1)
    FND_PROPERTY(int32_t, isWindowMode, setIsWindowMode, 0)
    FND_PROPERTY(int32_t, screenBroadcastQuality, storeScreenBroadcastQuality, 1)
    FND_PROPERTY(int32_t, isTcpComMode, setIsTcpComMode, 1)
    FND_PROPERTY(int32_t, fileCastDuplicate, setFileCastDuplicate, 1)
    FND_PROPERTY(int32_t, fileCastError, setFileCastError, 1)
    FND_PROPERTY(int32_t, isSaveInClassFolder, setIsSaveInClassFolder, 1)
    FND_PROPERTY(int32_t, isNotifyReceived, setIsNotifyReceived, 1)
    FND_PROPERTY(int32_t, isLimitFileSize, setIsLimitFileSize, 0)
    FND_PROPERTY(int32_t, limitFileSize, setLimitFileSize, 10)
    FND_PROPERTY(int32_t, isLimitFileCount, setIsLimitFileCount, 0)
    FND_PROPERTY(int32_t, limitFileCount, setLimitFileCount, 100)

private:
    std::function<void(bool)> m_autoConnectHandler;
    std::function<void(int)> m_qualityHandler;
};
