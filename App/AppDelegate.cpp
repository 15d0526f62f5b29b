#include "App/AppDelegate.h"

#include "App/AppNavigationController.h"
#include "App/BackgroundRun.h"
#include "App/RootViewController.h"
#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Core/WindowSize.h"
#include "View/MainView/MainViewController.h"

bool AppDelegate::applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                           const fnd::Dictionary&) {
    app->registerUserNotificationSettings(
        UIUserNotificationTypeBadge | UIUserNotificationTypeSound | UIUserNotificationTypeAlert);
    m_steps.push_back("notification settings");
    app->setStatusBarStyle(0);
    app->setStatusBarHiddenWithAnimation(false, 0);
    m_steps.push_back("status bar");
    Log::setLogLevel(0);
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(2, 10, __FILE__, __func__, __LINE__,
                                                       "App start");
    m_steps.push_back("log level");
    BackgroundRun::ShareInstance()->setBackgroundMode();
    m_steps.push_back("keep-alive");

    m_window = fnd::make<UIWindow>();
    m_window->initWithFrame(UIScreen::mainScreen()->bounds());
    m_window->setBackgroundColor(MainViewController::applicationColour());
    // The console lays out again at any size from here up: the header's buttons, the menu
    // column and the list pages' bars all fit.
    uik::setWindowMinimumSize(m_window.get(), kMinimumWindowSize);
    auto root = fnd::make<RootViewController>(m_classroom);
    auto navigation = fnd::make<AppNavigationController>();
    navigation->initWithRootViewController(root.get());
    uik::setRootViewController(m_window.get(), navigation.get());
    m_window->makeKeyAndVisible();
    app->addWindow(m_window.get());
    m_steps.push_back("window");
    TopView::setSuperView(navigation->view());
    m_steps.push_back("popup host");
    m_damagedFiles = std::make_unique<DamagedFileNotice>();
    m_steps.push_back("damaged files");
    m_bgTaskId = backgroundPlayerID(m_bgTaskId);
    m_steps.push_back("background task");
    return true;
}

void AppDelegate::applicationDidReceiveLocalNotification(UIApplication* app, UILocalNotification*) {
    app->setApplicationIconBadgeNumber(0);
}

void AppDelegate::applicationWillTerminate(UIApplication* app) {
    m_damagedFiles.reset();
    TopView::setSuperView(nullptr);
    if (!m_window) return;
    app->removeWindow(m_window.get());
    m_window = nullptr;
}

UIBackgroundTaskIdentifier AppDelegate::backgroundPlayerID(UIBackgroundTaskIdentifier previous) {
    UIApplication* app = UIApplication::sharedApplication();
    app->beginReceivingRemoteControlEvents();
    const UIBackgroundTaskIdentifier task = app->beginBackgroundTaskWithExpirationHandler({});
    if (task != UIBackgroundTaskInvalid && previous != UIBackgroundTaskInvalid)
        app->endBackgroundTask(previous);
    return task;
}
