#include "Library/LibSmb/LocalName.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Library/LibSmb/NoReplaceRename.h"
#include "Library/LibSmb/TransferNames.h"

namespace smb {

namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Links followed before a path counts as unresolvable (the kernel's own limit).
constexpr int kLinkHops = 40;

// The path with every link resolved, dangling ones too (a write would follow them);
// nullopt when it cannot be resolved.
std::optional<std::filesystem::path> resolved(std::filesystem::path path) {
    std::error_code ec;
    for (int hop = 0; std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
         ++hop) {
        if (hop == kLinkHops) return std::nullopt;
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
        path = std::filesystem::weakly_canonical(path, ec);
        if (ec) return std::nullopt;
    }
    std::filesystem::path out = std::filesystem::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    return out;
}

bool isInside(const std::filesystem::path& folder, const std::filesystem::path& target) {
    auto f = folder.begin();
    auto t = target.begin();
    for (; f != folder.end(); ++f, ++t) {
        if (f->empty()) continue;  // the trailing "" of a folder written with "/"
        if (t == target.end() || *f != *t) return false;
    }
    return t != target.end();  // strictly below the folder
}

}  // namespace

std::optional<std::string> sanitizeLocalName(const std::string& raw) {
    if (raw.empty() || raw.size() > kLocalNameCap || raw == "." || raw == "..") return std::nullopt;
    std::string name = raw;
    for (char& c : name) {
        if (c == '/' || c == '\0') return std::nullopt;
        if (isControl(static_cast<unsigned char>(c))) c = '_';
    }
    return notAPartialDownloadName(name);
}

std::optional<std::string> localPathInside(const std::string& folder, const std::string& rawName) {
    const std::optional<std::string> name = sanitizeLocalName(rawName);
    if (!name || folder.empty()) return std::nullopt;
    const std::filesystem::path joined = std::filesystem::path(folder) / *name;
    const auto base = resolved(folder);
    const auto target = resolved(joined);
    if (!base || !target || !isInside(*base, *target)) return std::nullopt;
    return joined.string();
}

bool renameInPlace(const std::string& path, const std::string& newName) {
    const std::filesystem::path from(path);
    const std::optional<std::string> target = localPathInside(from.parent_path().string(), newName);
    if (!target) {
        errno = EINVAL;
        return false;
    }
    return renameNoReplace(path, *target);
}

}  // namespace smb
