// Preferences: the build's feature switches, read from the bundle's "FeatureList" property list
// on every question (nothing is cached), and the student name kept in the user defaults.
// One shared instance made under a lock; main thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class NSBundle;

inline constexpr const char* kFeatureListName = "FeatureList";
inline constexpr const char* kStudentNameDefaultsKey = "classroom.ios.tessarin.username";

class Preferences : public NSObject {
public:
    static Preferences* shareInstance();
    // A reader of `bundle`'s list (shareInstance: the main bundle's).
    explicit Preferences(NSBundle* bundle = nullptr) : m_bundle(bundle) {}

    // None when the resource is missing or is not a property-list dictionary.
    std::optional<fnd::Dictionary> getFeatureListDict() const;
    // False only when the list holds a number (or boolean) 0 under the key.
    bool isMenuEnableWithKey(const std::string& key) const;
    // "Enable Lumora" as a 32-bit integer: a number's integer part or a text's leading digits.
    bool isLumoraEnable() const;
    // "Classroom website url" when it is a text, else none.
    std::optional<std::string> teacherConfigedURL() const;
    // "AirplayOpenedOnlyWhenUsed" non-zero; missing or not a number counts as 0.
    bool isAirplayOpenedOnlyWhenUsed() const;
    static bool isAirplayOpenedOnlyWhenUsedInList(const std::optional<fnd::Value>& list);

    std::optional<std::string> studentName() const;
    // Stores and writes the user defaults at once; false when they cannot be written.
    bool setStudentName(const std::string& name);

private:
    NSBundle* bundle() const;
    NSBundle* m_bundle;  // none: the main bundle at each call
};
