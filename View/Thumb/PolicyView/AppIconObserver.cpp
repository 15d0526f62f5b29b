#include "View/Thumb/PolicyView/AppIconObserver.h"

#include "Platform/Foundation/KeyValueObserving.h"

namespace {
constexpr const char* kAppIcon = "appIcon";
}

AppIconObserver::~AppIconObserver() { removeAppIconObserver(); }

AppIconObserver* AppIconObserver::initWithImageView(UIImageView* imageView) {
    m_imageView = imageView;
    return this;
}

void AppIconObserver::setApplicationData(ApplicationData* application) {
    removeAppIconObserver();
    m_appData = application;
    UIImage* icon = application ? application->appIcon().get() : nullptr;
    if (m_imageView) m_imageView->setImage(icon);
    if (application && !icon) addAppIconObserver();
}

void AppIconObserver::addAppIconObserver() {
    if (!m_appData || m_bAddIconObserver) return;
    m_appData->addObserverForKeyPathOptionsContext(this, kAppIcon, NSKeyValueObservingOptionNew,
                                                   nullptr);
    m_bAddIconObserver = true;
}

void AppIconObserver::removeAppIconObserver() {
    if (!m_bAddIconObserver) return;
    if (m_appData) m_appData->removeObserverForKeyPath(this, kAppIcon);
    m_bAddIconObserver = false;
}

void AppIconObserver::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                                  NSObject* object,
                                                                  const NSKeyValueChange&, void*) {
    if (keyPath != kAppIcon || !m_appData || object != m_appData.get()) return;
    UIImage* icon = m_appData->appIcon().get();
    if (!icon) return;
    if (m_imageView) m_imageView->setImage(icon);
    removeAppIconObserver();  // an icon is set once
}
