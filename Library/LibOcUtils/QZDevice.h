// QZDevice: the system version and the test that picks code paths by it. QZApplication: the
// application's name and version from the bundle's information values. Class operations,
// main thread.
#pragma once

#include <string>

class NSBundle;

class QZDevice {
public:
    static std::string systemVersion();
    // The version's leading number, read in single precision as the platform does (so 12.2
    // reads a little below 12.2), compared strictly with `version`.
    static bool isBelowVersion(double version);
    // The same test for a given version text.
    static bool isVersionBelow(const std::string& systemVersion, double version);
};

class QZApplication {
public:
    // "CFBundleName", "CFBundleShortVersionString", "CFBundleVersion" of the main bundle, or
    // the empty text when a value is missing or not a text.
    static std::string name();
    static std::string shortVersion();
    static std::string buildVersion();
    // Short version and build joined by a point.
    static std::string version();

    // The same values of a given bundle.
    static std::string infoValue(const NSBundle* bundle, const std::string& key);
    static std::string versionOfBundle(const NSBundle* bundle);
};
