// UIApplication: the application object. It owns the delegate and the windows, hands URLs to
// the external opener, keeps the icon badge (shown in the key window's title), records and
// fires local notifications on the main queue, numbers background tasks, and turns window
// activation into the application-state notifications. Made once and never destroyed. Main
// thread only.
#pragma once

#include "Platform/UIKit/App/UILocalNotification.h"
#include "Platform/UIKit/Core/UIWindow.h"

#include <functional>
#include <map>
#include <vector>

class UIApplication;

enum UIApplicationState : int {
    UIApplicationStateActive = 0,
    UIApplicationStateInactive = 1,
    UIApplicationStateBackground = 2,
};

enum UIUserNotificationType : unsigned {
    UIUserNotificationTypeBadge = 1,
    UIUserNotificationTypeSound = 2,
    UIUserNotificationTypeAlert = 4,
};

using UIBackgroundTaskIdentifier = uint64_t;
inline constexpr UIBackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

inline constexpr const char* UIApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(UIApplication*, const fnd::Dictionary&) {
        return true;
    }
    virtual void applicationWillResignActive(UIApplication*) {}
    virtual void applicationDidEnterBackground(UIApplication*) {}
    virtual void applicationWillEnterForeground(UIApplication*) {}
    virtual void applicationDidBecomeActive(UIApplication*) {}
    virtual void applicationWillTerminate(UIApplication*) {}
    virtual void applicationDidReceiveLocalNotification(UIApplication*, UILocalNotification*) {}
};

class UIApplication : public NSObject {
public:
    static UIApplication* sharedApplication();

    // The application keeps its delegate.
    // The application keeps its delegate: an object that implements UIApplicationDelegate.
    void setDelegate(fnd::Ref<NSObject> d);
    UIApplicationDelegate* delegate() const { return m_delegate; }
    UIWindow* keyWindow() const { return UIWindow::keyWindow(); }
    const std::vector<fnd::Ref<UIWindow>>& windows() const { return m_windows; }
    void addWindow(UIWindow* window);
    // The application lets the window go (at termination, while Qt's application lives).
    void removeWindow(UIWindow* window);

    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;

    NSInteger applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(NSInteger n);
    void registerUserNotificationSettings(unsigned types) { m_notificationTypes = types; }
    unsigned userNotificationTypes() const { return m_notificationTypes; }
    void scheduleLocalNotification(UILocalNotification* n);
    void presentLocalNotificationNow(UILocalNotification* n);
    void cancelLocalNotification(UILocalNotification* n);
    void cancelAllLocalNotifications();
    std::vector<UILocalNotification*> scheduledLocalNotifications() const;
    // Where a fired notification's text shows: the application's own place for notices, one
    // that covers no control. None: a banner across the window's top for a few seconds.
    void setBannerPresenter(std::function<void(const std::string&)> present) {
        m_bannerPresenter = std::move(present);
    }

    UIBackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(
        std::function<void()> handler);
    void endBackgroundTask(UIBackgroundTaskIdentifier id);
    size_t backgroundTaskCount() const { return m_tasks.size(); }
    void beginReceivingRemoteControlEvents() {}

    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool v) { m_networkActivity = v; }
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHiddenWithAnimation(bool h, int) { m_statusBarHidden = h; }
    int statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(int s) { m_statusBarStyle = s; }
    CGRect statusBarFrame() const;
    int statusBarOrientation() const { return 3; }  // LandscapeRight, always
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool d) { m_idleTimerDisabled = d; }

    UIApplicationState applicationState() const { return m_state; }
    // From the window glue (activation, minimising, closing) and tests: posts the platform's
    // notifications and calls the delegate for each step from the current state.
    void moveToState(UIApplicationState state);
    void terminate();
    void simulateMemoryWarningForTesting();
    // Tests: a fresh application (no delegate, windows, notifications, badge or tasks).
    void resetForTesting();

private:
    UIApplication() = default;
    void fire(fnd::Ref<UILocalNotification> n);
    void showBanner(const std::string& text);
    void refreshTitle();

    fnd::Ref<NSObject> m_delegateObject;
    UIApplicationDelegate* m_delegate = nullptr;
    std::vector<fnd::Ref<UIWindow>> m_windows;
    NSInteger m_badge = 0;
    unsigned m_notificationTypes = 0;
    std::vector<fnd::Ref<UILocalNotification>> m_scheduled;
    std::map<UIBackgroundTaskIdentifier, std::function<void()>> m_tasks;
    UIBackgroundTaskIdentifier m_nextTask = 1;
    bool m_networkActivity = false, m_statusBarHidden = false, m_idleTimerDisabled = false;
    int m_statusBarStyle = 0;
    UIApplicationState m_state = UIApplicationStateActive;
    uint64_t m_generation = 0;   // outdates timers of an earlier reset
    fnd::Weak<UIView> m_banner;  // the one banner shown; a new one replaces it
    std::function<void(const std::string&)> m_bannerPresenter;
};
