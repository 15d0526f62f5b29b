#include "Library/LibAnswerSheet/FileInsideFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A trailing separator would leave an empty last component that no child path has.
fs::path Canonical(const fs::path& path, std::error_code& error) {
    fs::path resolved = fs::weakly_canonical(path, error);
    if (!resolved.has_filename() && resolved.has_relative_path()) {
        resolved = resolved.parent_path();
    }
    return resolved;
}

}  // namespace

std::optional<std::string> ResolveFileInsideFolder(const std::string& path,
                                                   const std::string& folder) {
    const fs::path file(path);
    const fs::path name = file.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    std::error_code error;
    // The parent is resolved, not the file: a link as the file itself must stay a link.
    const fs::path parent = Canonical(file.parent_path(), error);
    if (error || parent.empty()) return std::nullopt;
    const fs::path root = Canonical(folder, error);
    if (error || root.empty()) return std::nullopt;
    auto at = parent.begin();
    for (const fs::path& part : root) {
        if (at == parent.end() || *at != part) return std::nullopt;
        ++at;
    }
    const std::string resolved = (parent / name).string();
    struct stat info {};
    if (::lstat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return resolved;
}
