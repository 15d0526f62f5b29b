// Bundles: the application's resource folder (Info.plist, string tables, images, sounds) and
// sub-bundles such as "Cirrane.bundle". Lookups and string tables are cached and thread-safe.
//
// The main bundle is, first found: setMainBundlePath, $CLASSROOM_BUNDLE, <executable
// dir>/bundle, <executable dir>/../share/classroom-teacher/bundle.
#pragma once

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class NSBundle : public NSObject {
public:
    // Never nullptr; a bundle over a missing folder finds nothing.
    static NSBundle* mainBundle();
    static void setMainBundlePath(const std::string& path);
    // nullptr when `path` is not a folder. Bundles are shared per path.
    static NSBundle* bundleWithPath(const std::string& path);

    const std::string& bundlePath() const { return m_path; }
    const std::string& resourcePath() const { return m_path; }
    std::string bundleIdentifier() const;
    fnd::Value objectForInfoDictionaryKey(const std::string& key) const;
    fnd::Dictionary infoDictionary() const;

    // <bundle>/<name>.<type>, then <bundle>/en.lproj/<name>.<type>; `name` may carry its
    // extension when `type` is empty.
    std::optional<std::string> pathForResourceOfType(const std::string& name,
                                                     const std::string& type) const;
    std::optional<std::string> pathForResourceOfTypeInDirectory(const std::string& name,
                                                                const std::string& type,
                                                                const std::string& directory) const;

    // A found text wins; else `value` when not empty; else the key itself. The default table
    // is "Localizable".
    std::string localizedStringForKeyValueTable(const std::string& key, const std::string& value,
                                                const std::string& table) const;
    std::vector<std::string> preferredLocalizations() const { return {"en"}; }

    explicit NSBundle(std::string path) : m_path(std::move(path)) {}

private:
    const std::map<std::string, std::string>& table(const std::string& name) const;

    std::string m_path;
    mutable std::mutex m_mutex;  // guards the caches below
    mutable std::optional<fnd::Dictionary> m_info;
    mutable std::map<std::string, std::map<std::string, std::string>> m_tables;
};

std::string NSLocalizedString(const std::string& key, const std::string& comment = {});
std::string NSLocalizedStringFromTable(const std::string& key, const std::string& table,
                                       const std::string& comment = {});
std::string NSLocalizedStringFromTableInBundle(const std::string& key, const std::string& table,
                                               NSBundle* bundle, const std::string& comment = {});

namespace fnd {
// Parses a .strings table: "key" = "value"; lines with /* */ and // comments and the escapes
// \" \\ \n \t \uXXXX. A bad line is reported (diag warning with its line number, naming
// `source`) and skipped; a later duplicate wins.
std::map<std::string, std::string> parseStringsTable(std::string_view text,
                                                     const std::string& source);
}  // namespace fnd
