// AppDelegate: the application's start-up. Registers the notification types, sets the status
// bar and the log level, starts the keep-alive, builds the window with the navigation
// controller around the root, names the popups' host view, starts telling of damaged files
// and opens a background task. Each
// step is written to a journal, since the application's records keep state but not order.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/DamagedFileNotice.h"
#include "Platform/UIKit/App/UIApplication.h"

class Classroom;

class AppDelegate : public NSObject, public UIApplicationDelegate {
public:
    // The smallest window the desktop may make of the console.
    static constexpr CGSize kMinimumWindowSize{1024, 640};

    explicit AppDelegate(Classroom* classroom = nullptr) : m_classroom(classroom) {}

    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary& options) override;
    void applicationDidReceiveLocalNotification(UIApplication* app,
                                                UILocalNotification* notification) override;
    // The run ends: the window goes, and with it every screen on it or presented from it,
    // while Qt's application still lives to take their widgets down.
    void applicationWillTerminate(UIApplication* app) override;

    UIWindow* window() const { return m_window.get(); }
    void setWindow(fnd::Ref<UIWindow> window) { m_window = std::move(window); }
    UIBackgroundTaskIdentifier backgroundTaskId() const { return m_bgTaskId; }
    // The start-up steps in the order they ran.
    const std::vector<std::string>& steps() const { return m_steps; }

    // Begins a background task and ends `previous` when both are valid; the new identifier.
    static UIBackgroundTaskIdentifier backgroundPlayerID(UIBackgroundTaskIdentifier previous);

private:
    Classroom* m_classroom;
    fnd::Ref<UIWindow> m_window;
    UIBackgroundTaskIdentifier m_bgTaskId = UIBackgroundTaskInvalid;
    std::vector<std::string> m_steps;
    std::unique_ptr<DamagedFileNotice> m_damagedFiles;
};
