#include "Platform/Foundation/Device.h"

#include <unistd.h>

#include <climits>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace {
constexpr const char* kVendorKey = "identifierForVendor";
}

UIDevice& UIDevice::currentDevice() {
    static auto* device = [] {
        auto* d = new UIDevice;  // never destroyed
        d->retain();
        return d;
    }();
    return *device;
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_idiom;
}

void UIDevice::setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_idiom = idiom;
}

std::string UIDevice::name() const {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) return "Classroom";
    return host;
}

fnd::Ref<NSUUID> UIDevice::identifierForVendor() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::string path =
        fnd::stringByAppendingPathComponent(fnd::AppPaths::library(), "device.plist");
    fnd::Dictionary stored;
    if (auto v = fnd::readPropertyListFile(path)) stored = v->toDictionary();
    if (auto it = stored.find(kVendorKey); it != stored.end()) {
        if (auto uuid = NSUUID::initWithUUIDString(it->second.toString())) return uuid;
    }
    auto fresh = NSUUID::UUID();
    stored[kVendorKey] = fresh->UUIDString();
    fnd::writePropertyListFile(path, fnd::Value(stored), 0600);
    return fresh;
}
