#include "Library/LibOcUtils/QZPListManager.h"

#include <sys/stat.h>

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/String.h"

namespace {
constexpr unsigned kLogLevel = 3;
constexpr unsigned kLogModule = 10;

bool isListContainer(const fnd::Value& v) { return v.isArray() || v.isDictionary(); }

// The size of the regular file at `path`; none for anything else.
std::optional<uint64_t> regularFileSize(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

// The list in the file when it holds an array or a dictionary. An empty file is a new store,
// not a malformed one.
std::optional<fnd::Value> readList(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    const auto size = regularFileSize(*path);
    if (!size || *size == 0) return std::nullopt;
    auto list = fnd::readPropertyListFile(*path);
    if (!list || !isListContainer(*list)) return std::nullopt;
    return list;
}

std::optional<std::string> bundlePath(const std::string& name) {
    return NSBundle::mainBundle()->pathForResourceOfType(name, "plist");
}

bool writeList(const fnd::Value& list, const std::string& name) {
    const auto path = QZPListManager::libraryPath(name);
    if (!path) return false;
    fnd::Ref<NSError> error;
    const auto data = NSPropertyListSerialization::dataWithPropertyList(list, &error);
    if (!data) {
        ORV_LOG(kLogLevel, kLogModule, "Error saving plist: %s",
                error ? error->localizedDescription().c_str() : "");
        return false;
    }
    return data->writeToFileAtomically(*path);
}
}  // namespace

std::optional<std::string> QZPListManager::libraryPath(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const auto folders =
        NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, true);
    if (folders.empty()) return std::nullopt;
    return fnd::stringByAppendingPathComponent(folders.front(),
                                               fnd::stringWithFormat("%@.plist", name));
}

QZPListManager::QZPListManager(const std::string& fileName, bool isBundle)
    : _fileName(fileName), _isBundle(isBundle) {
    _listData = readList(isBundle ? bundlePath(fileName) : libraryPath(fileName));
}

QZPListManager QZPListManager::initWithFileNameAutoCreate(const std::string& fileName) {
    const auto path = libraryPath(fileName);
    if (path && !NSFileManager::defaultManager().fileExistsAtPath(*path)) {
        NSFileManager::defaultManager().createFileAtPathContentsAttributes(*path, fnd::Data());
    }
    return QZPListManager(fileName, false);
}

bool QZPListManager::save() const {
    if (!_listData) {
        ORV_LOG(kLogLevel, kLogModule, "Error saving plist: %s", "no list");
        return false;
    }
    return writeList(*_listData, _fileName);
}

bool QZPListManager::isExistWithFileNameInLibrary(const std::string& name) {
    const auto path = libraryPath(name);
    return path && NSFileManager::defaultManager().fileExistsAtPath(*path);
}

bool QZPListManager::isExistWithFileNameInBundle(const std::string& name) {
    return bundlePath(name).has_value();
}

bool QZPListManager::saveDataWithFileName(const fnd::Value& object, const std::string& name) {
    if (!isListContainer(object)) return false;
    return writeList(object, name);
}

bool QZPListManager::saveStringWithFileName(const std::string& text, const std::string& name) {
    const auto path = libraryPath(name);
    return path && fnd::Data::fromString(text).writeToFileAtomically(*path);
}

bool QZPListManager::deletePlistFile(const std::string& name) {
    const auto path = libraryPath(name);
    if (!path) return false;
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(*path)) return true;
    return files.removeItemAtPathError(*path);
}

std::optional<fnd::Value> QZPListManager::loadDataWithFileName(const std::string& name) {
    if (isExistWithFileNameInLibrary(name)) return readList(libraryPath(name));
    return readList(bundlePath(name));
}

std::optional<std::string> QZPListManager::loadStringWithFileName(const std::string& name) {
    const auto path = libraryPath(name);
    if (!path) return std::nullopt;
    const auto size = regularFileSize(*path);
    if (!size || *size > fnd::kMaxPropertyListBytes) return std::nullopt;
    const auto data = fnd::Data::dataWithContentsOfFile(*path);
    if (!data) return std::nullopt;
    std::string text = data->toString();
    if (!fnd::isValidUTF8(text)) return std::nullopt;
    return text;
}
