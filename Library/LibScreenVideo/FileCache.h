// File helpers for the application's caches folder and the other standard folders. Cache
// files are named by a plain file name: a name with a path separator (or "." / "..") could
// reach outside the caches folder and is refused. Nothing in the running console calls them.
// Thread-safe (no state of its own).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileCache {
public:
    // Empties the named cache file (made anew); false only for a refused name.
    static bool initWithCacheFileName(const std::string& name);
    // Appends `length` bytes to the named cache file; false when it cannot be written.
    static bool saveToCacheWithFileNameAppendDataMaxlen(const std::string& name,
                                                        const uint8_t* data, int64_t length);
    // MiB (2^20 bytes) held by a file, or by every file below a folder; 0 for a missing path.
    // Links are counted as links, never followed.
    static double sizeWithFilePath(const std::string& path);
    // Every path below the folder, relative to it, parents before their children.
    static std::vector<std::string> getAllFileNames(const std::string& folder);
    static bool clearCachesWithFilePath(const std::string& path);
    // Deletes everything below the folder; false when the folder is empty or something stays.
    static bool clearCachesFromDirectoryPath(const std::string& folder);

    static std::string getDocumentDirectory();
    static std::string getLibraryDirectory();
    static std::string getCachesDirectory();
    static std::string getPreferencePanesDirectory();
    static std::string getTmpDirectory();

    static bool IsPlainFileName(const std::string& name);
};
