// UILocalNotification: what the application schedules; recorded by UIApplication, which fires
// it on the main queue at its fire date. Main thread only.
#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Value.h"

#include <optional>
#include <string>

class UILocalNotification : public NSObject {
public:
    std::optional<NSDate> fireDate() const { return m_fireDate; }
    void setFireDate(std::optional<NSDate> d) { m_fireDate = d; }
    const std::string& alertBody() const { return m_alertBody; }
    void setAlertBody(std::string s) { m_alertBody = std::move(s); }
    const std::string& alertAction() const { return m_alertAction; }
    void setAlertAction(std::string s) { m_alertAction = std::move(s); }
    const std::string& soundName() const { return m_soundName; }
    void setSoundName(std::string s) { m_soundName = std::move(s); }
    NSInteger applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(NSInteger n) { m_badge = n; }
    const fnd::Value& userInfo() const { return m_userInfo; }
    void setUserInfo(fnd::Value v) { m_userInfo = std::move(v); }

private:
    std::optional<NSDate> m_fireDate;
    std::string m_alertBody, m_alertAction, m_soundName;
    NSInteger m_badge = 0;
    fnd::Value m_userInfo;
};
