#include "Library/LibOcUtils/Preferences.h"

#include <mutex>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {
constexpr const char* kLumoraKey = "Enable Lumora";
constexpr const char* kWebsiteKey = "Classroom website url";
constexpr const char* kAirplayOnlyWhenUsedKey = "AirplayOpenedOnlyWhenUsed";

// A number's 32-bit value; booleans count as 0 and 1.
int32_t int32Of(const fnd::Value& number) { return static_cast<int32_t>(number.toInt()); }
}  // namespace

Preferences* Preferences::shareInstance() {
    static std::mutex lock;
    std::lock_guard guard(lock);
    static Preferences* instance = [] {
        auto* made = new Preferences();
        made->retain();  // kept until the process ends
        return made;
    }();
    return instance;
}

NSBundle* Preferences::bundle() const { return m_bundle ? m_bundle : NSBundle::mainBundle(); }

std::optional<fnd::Dictionary> Preferences::getFeatureListDict() const {
    const auto path = bundle()->pathForResourceOfType(kFeatureListName, "plist");
    if (!path) return std::nullopt;
    auto list = fnd::readPropertyListFile(*path);
    if (!list || !list->isDictionary()) return std::nullopt;
    return list->toDictionary();
}

bool Preferences::isMenuEnableWithKey(const std::string& key) const {
    const fnd::Dictionary list = getFeatureListDict().value_or(fnd::Dictionary{});
    const auto it = list.find(key);
    if (it == list.end() || !it->second.isNumber()) return true;
    return int32Of(it->second) != 0;
}

bool Preferences::isLumoraEnable() const {
    const auto list = getFeatureListDict();
    if (!list) return false;
    const auto it = list->find(kLumoraKey);
    if (it == list->end()) return false;
    // A text gives the number its leading digits spell; other kinds give 0.
    if (!it->second.isNumber() && !it->second.isString()) return false;
    return int32Of(it->second) != 0;
}

std::optional<std::string> Preferences::teacherConfigedURL() const {
    const auto list = getFeatureListDict();
    if (!list) return std::nullopt;
    const auto it = list->find(kWebsiteKey);
    if (it == list->end() || !it->second.isString()) return std::nullopt;
    return it->second.toString();
}

bool Preferences::isAirplayOpenedOnlyWhenUsedInList(const std::optional<fnd::Value>& list) {
    if (!list || !list->isDictionary()) return false;
    const fnd::Value& value = (*list)[kAirplayOnlyWhenUsedKey];
    return value.isNumber() && int32Of(value) != 0;
}

bool Preferences::isAirplayOpenedOnlyWhenUsed() const {
    const auto list = getFeatureListDict();
    return isAirplayOpenedOnlyWhenUsedInList(list ? std::optional<fnd::Value>(*list)
                                                  : std::nullopt);
}

std::optional<std::string> Preferences::studentName() const {
    return NSUserDefaults::standardUserDefaults().stringForKey(kStudentNameDefaultsKey);
}

bool Preferences::setStudentName(const std::string& name) {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObjectForKey(fnd::Value(name), kStudentNameDefaultsKey);
    return defaults.synchronize();
}
