#include "Library/LibFileCollect/CastPathMapping.h"

#include <linux/limits.h>
#include <sys/stat.h>

#include <algorithm>

namespace {
// Local path bound: the receiver opens and creates these paths.
constexpr size_t kMaxFullPath = PATH_MAX - 1;
}  // namespace

CastPathRefusal MapCastPath(const std::string& folder, const std::string& wireName,
                            std::string& fullPath) {
    if (wireName.find('\0') != std::string::npos) return CastPathRefusal::kNul;
    std::string name = wireName;
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string clean;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return CastPathRefusal::kParent;
        if (!clean.empty()) clean += '/';
        clean += part;
    }
    if (clean.empty()) return CastPathRefusal::kEmpty;
    std::string full = folder;
    if (!full.empty() && full.back() != '/') full += '/';
    full += clean;
    if (full.size() > kMaxFullPath) return CastPathRefusal::kTooLong;
    fullPath = std::move(full);
    return CastPathRefusal::kNone;
}

bool StaysInsideFolder(const std::string& folder, const std::string& fullPath) {
    size_t from = folder.size();
    if (fullPath.compare(0, from, folder) != 0) return false;
    while (from < fullPath.size()) {
        size_t end = fullPath.find('/', from + 1);
        if (end == std::string::npos) end = fullPath.size();
        const std::string prefix = fullPath.substr(0, end);
        struct stat st {};
        if (!prefix.empty() && prefix != "/" && lstat(prefix.c_str(), &st) == 0 &&
            S_ISLNK(st.st_mode)) {
            return false;
        }
        from = end;
    }
    return true;
}
