#include "Platform/UIKit/App/UIApplicationMain.h"

#include <QApplication>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Graphics/Graphics.h"
#include "Platform/UIKit/App/DisplayWatch_p.h"
#include "Platform/UIKit/App/SettleReports_p.h"
#include "Platform/UIKit/Core/QtMainLoopBackend_p.h"
#include "Platform/UIKit/Core/UIViewAnimation.h"

namespace {
UIApplicationState fromQt(Qt::ApplicationState s) {
    switch (s) {
        case Qt::ApplicationActive:
            return UIApplicationStateActive;
        case Qt::ApplicationInactive:
            return UIApplicationStateInactive;
        default:
            return UIApplicationStateBackground;
    }
}

std::function<void()> g_onDisplayLost;
}  // namespace

void uik::setDisplayLostHandler(std::function<void()> onLost) {
    g_onDisplayLost = std::move(onLost);
}

int UIApplicationMain(int argc, char** argv, uik::ApplicationDelegateFactory delegateFactory) {
    QApplication qtApp(argc, argv);
    // An application animates on the clock: tips, sheets and fades stay on screen for their
    // time. Suites choose instant animations on their own.
    uik::setAnimationMode(uik::AnimationMode::Timed);
    fnd::MainLoop::initialize();
    gfx::initialize();
    uik::detail::installQtMainLoop();
    uik::detail::installSettleReports();
    uik::detail::installDisplayWatch(g_onDisplayLost);
    UIApplication* app = UIApplication::sharedApplication();
    if (delegateFactory) app->setDelegate(delegateFactory());
    QObject::connect(&qtApp, &QGuiApplication::applicationStateChanged, &qtApp,
                     [app](Qt::ApplicationState s) { app->moveToState(fromQt(s)); });
    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &qtApp, [app] { app->terminate(); });
    if (UIApplicationDelegate* d = app->delegate()) {
        if (!d->applicationDidFinishLaunchingWithOptions(app, {})) return 1;
        d->applicationDidBecomeActive(app);
    }
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UIApplicationDidBecomeActiveNotification, app);
    return qtApp.exec();
}
