#include "Library/LibScreenVideo/FileCache.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "media";
constexpr double kBytesPerMiB = 1024.0 * 1024.0;

std::string CacheFile(const std::string& name) {
    return fnd::stringByAppendingPathComponent(FileCache::getCachesDirectory(), name);
}

bool Refuse(const std::string& name) {
    fnd::diag(fnd::DiagLevel::Warning, kLog, "cache file name refused: %s", name.c_str());
    return false;
}

}  // namespace

bool FileCache::IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool FileCache::initWithCacheFileName(const std::string& name) {
    if (!IsPlainFileName(name)) return Refuse(name);
    const std::string path = CacheFile(name);
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && fs::remove(path, ec)) {
        fnd::diag(fnd::DiagLevel::Info, kLog, "remove file successful ! \n");
    }
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fclose(file);
        fnd::diag(fnd::DiagLevel::Info, kLog, "create file successful ! \n");
    }
    return true;
}

bool FileCache::saveToCacheWithFileNameAppendDataMaxlen(const std::string& name,
                                                        const uint8_t* data, int64_t length) {
    if (!IsPlainFileName(name)) return Refuse(name);
    std::FILE* file = std::fopen(CacheFile(name).c_str(), "ab");
    if (file == nullptr) {
        fnd::diag(fnd::DiagLevel::Info, kLog, "not enough space in the cache");
        return false;
    }
    const size_t wanted = data != nullptr && length > 0 ? size_t(length) : 0;
    const size_t written = wanted > 0 ? std::fwrite(data, 1, wanted, file) : 0;
    const bool flushed = std::fclose(file) == 0;
    if (written == 0 || written < wanted || !flushed) {
        fnd::diag(fnd::DiagLevel::Info, kLog, "writing to the cache file failed");
        return false;
    }
    return true;
}

double FileCache::sizeWithFilePath(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_regular_file(status)) return double(fs::file_size(path, ec)) / kBytesPerMiB;
    if (!fs::is_directory(status)) return 0;
    uintmax_t total = 0;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
            const uintmax_t size = it->file_size(ec);
            if (!ec) total += size;
        }
    }
    return double(total) / kBytesPerMiB;
}

std::vector<std::string> FileCache::getAllFileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().lexically_relative(folder).string());
    }
    return names;
}

bool FileCache::clearCachesWithFilePath(const std::string& path) {
    std::error_code ec;
    return fs::remove_all(path, ec) > 0 && !ec;
}

bool FileCache::clearCachesFromDirectoryPath(const std::string& folder) {
    const std::vector<std::string> names = getAllFileNames(folder);
    if (names.empty()) return false;
    for (const std::string& name : names) {
        const std::string path = fnd::stringByAppendingPathComponent(folder, name);
        std::error_code ec;
        // Parents come first: what went with its folder is already deleted.
        if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) continue;
        if (!clearCachesWithFilePath(path)) return false;
    }
    return true;
}

std::string FileCache::getDocumentDirectory() {
    return NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).back();
}

std::string FileCache::getLibraryDirectory() {
    return NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, true).back();
}

std::string FileCache::getCachesDirectory() {
    return NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, true).back();
}

std::string FileCache::getPreferencePanesDirectory() {
    return fnd::stringByAppendingPathComponent(getLibraryDirectory(), "PreferencePanes");
}

std::string FileCache::getTmpDirectory() { return NSTemporaryDirectory(); }
