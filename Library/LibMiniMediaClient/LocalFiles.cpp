#include "Library/LibMiniMediaClient/LocalFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace mmfiles {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool CreateDirectoryTree(const std::string& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) {
        return access(path.c_str(), W_OK) == 0 || chmod(path.c_str(), 0755) == 0;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    if (slash > 0 && !CreateDirectoryTree(path.substr(0, slash))) return false;
    if (!IsDirectory(path) && mkdir(path.c_str(), 0777) != 0) return false;
    return IsDirectory(path);
}

int DeleteFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return 0;
    return std::remove(path.c_str()) == 0 ? 0 : -1;
}

}  // namespace mmfiles
