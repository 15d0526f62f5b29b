#include "Platform/Foundation/Bundle.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace {

struct BundleRegistry {
    std::mutex mutex;  // guards everything below
    std::string mainPath;
    std::map<std::string, fnd::Ref<NSBundle>> byPath;
    std::vector<fnd::Ref<NSBundle>> retired;  // replaced bundles stay valid for raw holders
};

BundleRegistry& registry() {
    static auto* r = new BundleRegistry;  // never destroyed; bundles are handed out raw
    return *r;
}

std::string executableDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    return fnd::stringByDeletingLastPathComponent(std::string(buf, static_cast<size_t>(n)));
}

std::string findMainPath() {
    if (const char* env = std::getenv("CLASSROOM_BUNDLE"); env && *env) return env;
    const std::string exe = executableDir();
    const std::string beside = fnd::stringByAppendingPathComponent(exe, "bundle");
    bool isDir = false;
    if (NSFileManager::defaultManager().fileExistsAtPathIsDirectory(beside, &isDir) && isDir)
        return beside;
    return fnd::stringByAppendingPathComponent(exe, "../share/classroom-teacher/bundle");
}

NSBundle* bundleFor(const std::string& path) {
    BundleRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    auto it = r.byPath.find(path);
    if (it == r.byPath.end()) it = r.byPath.emplace(path, fnd::make<NSBundle>(path)).first;
    return it->second.get();
}

}  // namespace

NSBundle* NSBundle::mainBundle() {
    std::string path;
    {
        BundleRegistry& r = registry();
        std::lock_guard<std::mutex> guard(r.mutex);
        if (r.mainPath.empty()) r.mainPath = findMainPath();
        path = r.mainPath;
    }
    return bundleFor(path);
}

void NSBundle::setMainBundlePath(const std::string& path) {
    BundleRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    r.mainPath = path;
    // A fresh bundle re-reads its files (tests write bundles into reused folders).
    if (auto it = r.byPath.find(path); it != r.byPath.end()) {
        r.retired.push_back(std::move(it->second));
        r.byPath.erase(it);
    }
}

NSBundle* NSBundle::bundleWithPath(const std::string& path) {
    bool isDir = false;
    if (!NSFileManager::defaultManager().fileExistsAtPathIsDirectory(path, &isDir) || !isDir)
        return nullptr;
    return bundleFor(path);
}

fnd::Dictionary NSBundle::infoDictionary() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_info) {
        auto v =
            fnd::readPropertyListFile(fnd::stringByAppendingPathComponent(m_path, "Info.plist"));
        m_info = v ? v->toDictionary() : fnd::Dictionary{};
    }
    return *m_info;
}

fnd::Value NSBundle::objectForInfoDictionaryKey(const std::string& key) const {
    const fnd::Dictionary info = infoDictionary();
    auto it = info.find(key);
    return it == info.end() ? fnd::Value() : it->second;
}

std::string NSBundle::bundleIdentifier() const {
    return objectForInfoDictionaryKey("CFBundleIdentifier").toString();
}

std::optional<std::string> NSBundle::pathForResourceOfType(const std::string& name,
                                                           const std::string& type) const {
    return pathForResourceOfTypeInDirectory(name, type, {});
}

std::optional<std::string> NSBundle::pathForResourceOfTypeInDirectory(
    const std::string& name, const std::string& type, const std::string& directory) const {
    // Names never climb out of the bundle.
    const auto climbs = [](const std::string& p) {
        return p == ".." || p.find("../") != std::string::npos ||
               p.find("/..") != std::string::npos;
    };
    if (name.empty() || climbs(name) || climbs(directory)) return std::nullopt;
    const std::string file = type.empty() ? name : fnd::stringByAppendingPathExtension(name, type);
    const std::string base = fnd::stringByAppendingPathComponent(m_path, directory);
    for (const std::string& folder :
         {base, fnd::stringByAppendingPathComponent(base, "en.lproj")}) {
        const std::string candidate = fnd::stringByAppendingPathComponent(folder, file);
        if (NSFileManager::defaultManager().fileExistsAtPath(candidate))
            return candidate;  // files and sub-bundles
    }
    return std::nullopt;
}

const std::map<std::string, std::string>& NSBundle::table(const std::string& name) const {
    // Caller holds m_mutex.
    auto it = m_tables.find(name);
    if (it != m_tables.end()) return it->second;
    std::map<std::string, std::string> entries;
    for (const std::string& folder : {std::string("en.lproj"), std::string()}) {
        const std::string path = fnd::stringByAppendingPathComponent(
            fnd::stringByAppendingPathComponent(m_path, folder), name + ".strings");
        if (auto data = fnd::Data::dataWithContentsOfFile(path)) {
            entries = fnd::parseStringsTable(data->toString(), path);
            break;
        }
    }
    return m_tables.emplace(name, std::move(entries)).first->second;
}

std::string NSBundle::localizedStringForKeyValueTable(const std::string& key,
                                                      const std::string& value,
                                                      const std::string& tableName) const {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto& entries = table(tableName.empty() ? "Localizable" : tableName);
        auto it = entries.find(key);
        if (it != entries.end()) return it->second;
    }
    return value.empty() ? key : value;
}

std::string NSLocalizedString(const std::string& key, const std::string&) {
    return NSBundle::mainBundle()->localizedStringForKeyValueTable(key, {}, {});
}

std::string NSLocalizedStringFromTable(const std::string& key, const std::string& table,
                                       const std::string&) {
    return NSBundle::mainBundle()->localizedStringForKeyValueTable(key, {}, table);
}

std::string NSLocalizedStringFromTableInBundle(const std::string& key, const std::string& table,
                                               NSBundle* bundle, const std::string&) {
    if (!bundle) return key;
    return bundle->localizedStringForKeyValueTable(key, {}, table);
}
