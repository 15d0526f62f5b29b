#include "Platform/UIKit/App/UIApplication.h"

#include <QWidget>
#include <algorithm>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"

namespace {
constexpr double kBannerSeconds = 3;
constexpr CGFloat kStatusBarHeight = 20;
constexpr CGFloat kBannerHeight = 44;

void post(const char* name) {
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        name, UIApplication::sharedApplication());
}
}  // namespace

UIApplication* UIApplication::sharedApplication() {
    // Retained once and never released: notifications hold it by Ref, and it must never die.
    static UIApplication* app = [] {
        auto* a = new UIApplication;
        a->retain();
        return a;
    }();
    return app;
}

void UIApplication::setDelegate(fnd::Ref<NSObject> d) {
    m_delegate = dynamic_cast<UIApplicationDelegate*>(d.get());
    m_delegateObject = m_delegate ? std::move(d) : nullptr;
}

void UIApplication::addWindow(UIWindow* window) {
    if (window && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.emplace_back(window);
    refreshTitle();
}

void UIApplication::removeWindow(UIWindow* window) {
    std::erase_if(m_windows, [window](const fnd::Ref<UIWindow>& w) { return w.get() == window; });
}

bool UIApplication::openURL(const std::string& url) {
    return uik::ExternalOpener::shared().open(url);
}

bool UIApplication::canOpenURL(const std::string& url) const {
    return uik::ExternalOpener::shared().accepts(url);
}

CGRect UIApplication::statusBarFrame() const {
    if (m_statusBarHidden) return CGRectZero;
    const CGFloat w = keyWindow() ? keyWindow()->bounds().size.width : 0;
    return {{0, 0}, {w, kStatusBarHeight}};
}

void UIApplication::setApplicationIconBadgeNumber(NSInteger n) {
    m_badge = std::max<NSInteger>(0, n);
    refreshTitle();
}

void UIApplication::refreshTitle() {
    UIWindow* w = keyWindow();
    if (!w) return;
    std::string name =
        NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleName").toString();
    if (name.empty()) name = "Classroom";
    if (m_badge > 0) name += " (" + std::to_string(m_badge) + ")";
    if (QWidget* widget = uik::detail::ViewAccess::widget(w))
        widget->setWindowTitle(QString::fromStdString(name));
}

void UIApplication::scheduleLocalNotification(UILocalNotification* n) {
    FND_ASSERT_MAIN();
    if (!n) return;
    fnd::Ref<UILocalNotification> keep(n);
    cancelLocalNotification(n);
    m_scheduled.push_back(keep);
    const double delay = n->fireDate() ? std::max(0.0, n->fireDate()->timeIntervalSinceNow()) : 0;
    DispatchQueue::main().asyncAfter(delay, [keep, generation = m_generation] {
        UIApplication* app = UIApplication::sharedApplication();
        if (app->m_generation != generation) return;
        auto& s = app->m_scheduled;
        auto it = std::find(s.begin(), s.end(), keep);
        if (it == s.end()) return;  // cancelled meanwhile
        s.erase(it);
        app->fire(keep);
    });
}

void UIApplication::presentLocalNotificationNow(UILocalNotification* n) {
    if (n) fire(fnd::Ref<UILocalNotification>(n));
}

void UIApplication::fire(fnd::Ref<UILocalNotification> n) {
    if (n->applicationIconBadgeNumber() > 0)
        setApplicationIconBadgeNumber(n->applicationIconBadgeNumber());
    if (m_state == UIApplicationStateActive && m_delegate)
        m_delegate->applicationDidReceiveLocalNotification(this, n.get());
    if (n->alertBody().empty()) return;
    if (m_bannerPresenter)
        m_bannerPresenter(n->alertBody());
    else
        showBanner(n->alertBody());
}

void UIApplication::showBanner(const std::string& text) {
    UIWindow* w = keyWindow();
    if (!w) return;
    if (auto shown = m_banner.lock()) shown->removeFromSuperview();
    auto banner = fnd::make<UILabel>();
    banner->initWithFrame({{0, kStatusBarHeight}, {w->bounds().size.width, kBannerHeight}});
    banner->setText("  " + text);
    banner->setTextColor(UIColor::whiteColor());
    banner->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.1, 0.9));
    banner->setAccessibilityIdentifier("uik.notificationBanner");
    banner->setUserInteractionEnabled(false);  // a notice: the header under it stays usable
    w->addSubview(banner.get());
    m_banner = fnd::Weak<UIView>(banner.get());
    DispatchQueue::main().asyncAfter(kBannerSeconds, [weak = fnd::Weak<UILabel>(banner.get())] {
        if (auto b = weak.lock()) b->removeFromSuperview();
    });
}

void UIApplication::cancelLocalNotification(UILocalNotification* n) {
    m_scheduled.erase(std::remove(m_scheduled.begin(), m_scheduled.end(), n), m_scheduled.end());
}

void UIApplication::cancelAllLocalNotifications() { m_scheduled.clear(); }

std::vector<UILocalNotification*> UIApplication::scheduledLocalNotifications() const {
    std::vector<UILocalNotification*> out;
    for (const auto& n : m_scheduled) out.push_back(n.get());
    return out;
}

UIBackgroundTaskIdentifier UIApplication::beginBackgroundTaskWithExpirationHandler(
    std::function<void()> handler) {
    const UIBackgroundTaskIdentifier id = m_nextTask++;
    m_tasks[id] = std::move(handler);
    return id;
}

void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier id) { m_tasks.erase(id); }

void UIApplication::moveToState(UIApplicationState state) {
    FND_ASSERT_MAIN();
    fnd::Ref<NSObject> keepDelegate = m_delegateObject;
    // Active → Inactive → Background and back, one step at a time, as the platform reports.
    while (m_state != state) {
        if (m_state == UIApplicationStateActive) {
            if (m_delegate) m_delegate->applicationWillResignActive(this);
            post(UIApplicationWillResignActiveNotification);
            m_state = UIApplicationStateInactive;
        } else if (m_state == UIApplicationStateInactive && state == UIApplicationStateBackground) {
            m_state = UIApplicationStateBackground;
            if (m_delegate) m_delegate->applicationDidEnterBackground(this);
            post(UIApplicationDidEnterBackgroundNotification);
        } else if (m_state == UIApplicationStateBackground) {
            if (m_delegate) m_delegate->applicationWillEnterForeground(this);
            post(UIApplicationWillEnterForegroundNotification);
            m_state = UIApplicationStateInactive;
        } else {
            m_state = UIApplicationStateActive;
            if (m_delegate) m_delegate->applicationDidBecomeActive(this);
            post(UIApplicationDidBecomeActiveNotification);
        }
    }
}

void UIApplication::terminate() {
    if (m_delegate) m_delegate->applicationWillTerminate(this);
    post(UIApplicationWillTerminateNotification);
}

void UIApplication::simulateMemoryWarningForTesting() {
    post(UIApplicationDidReceiveMemoryWarningNotification);
}

void UIApplication::resetForTesting() {
    m_delegateObject = nullptr;
    m_delegate = nullptr;
    m_windows.clear();
    m_badge = 0;
    m_notificationTypes = 0;
    m_scheduled.clear();
    m_bannerPresenter = nullptr;
    m_tasks.clear();
    m_nextTask = 1;
    m_state = UIApplicationStateActive;
    ++m_generation;
}
