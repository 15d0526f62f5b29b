#include "Library/LibOcUtils/QZDevice.h"

#include <charconv>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/String.h"

std::string QZDevice::systemVersion() { return UIDevice::currentDevice().systemVersion(); }

bool QZDevice::isBelowVersion(double version) { return isVersionBelow(systemVersion(), version); }

bool QZDevice::isVersionBelow(const std::string& systemVersion, double version) {
    // The leading number ("12.2.1" reads 12.2), 0 for none; no locale decides the point.
    float read = 0;
    std::from_chars(systemVersion.data(), systemVersion.data() + systemVersion.size(), read);
    return static_cast<double>(read) < version;
}

std::string QZApplication::infoValue(const NSBundle* bundle, const std::string& key) {
    const fnd::Value value = bundle->objectForInfoDictionaryKey(key);
    return value.isString() ? value.toString() : std::string();
}

std::string QZApplication::versionOfBundle(const NSBundle* bundle) {
    return fnd::stringWithFormat("%@.%@", infoValue(bundle, "CFBundleShortVersionString"),
                                 infoValue(bundle, "CFBundleVersion"));
}

std::string QZApplication::name() { return infoValue(NSBundle::mainBundle(), "CFBundleName"); }

std::string QZApplication::shortVersion() {
    return infoValue(NSBundle::mainBundle(), "CFBundleShortVersionString");
}

std::string QZApplication::buildVersion() {
    return infoValue(NSBundle::mainBundle(), "CFBundleVersion");
}

std::string QZApplication::version() { return versionOfBundle(NSBundle::mainBundle()); }
