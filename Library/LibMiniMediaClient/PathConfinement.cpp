#include "Library/LibMiniMediaClient/PathConfinement.h"

#include <vector>

#include "Library/LibComm/TextMarks.h"

namespace mmpath {

namespace {

std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

bool Unsafe(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return true;
    for (std::string_view part : Components(path)) {
        if (part == "..") return true;
    }
    return false;
}

bool Inside(const std::string& path, const std::string& root) {
    if (path == root) return true;
    if (!path.starts_with(root)) return false;
    return root.ends_with('/') || (path.size() > root.size() && path[root.size()] == '/');
}

}  // namespace

std::string Normalise(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    if (path.starts_with('/')) out.push_back('/');
    for (std::string_view part : Components(path)) {
        if (part == ".") continue;
        if (!out.empty() && out.back() != '/') out.push_back('/');
        out.append(part.data(), part.size());
    }
    return out;
}

std::optional<std::string> CheckMappedPath(const std::string& localPath, const std::string& root,
                                           bool rootRequired) {
    if (localPath.empty() || Unsafe(localPath)) return std::nullopt;
    const std::string path = Normalise(localPath);
    if (root.empty()) {
        if (rootRequired) return std::nullopt;
        return path;
    }
    if (Unsafe(root)) return std::nullopt;
    const std::string normalRoot = Normalise(root);
    if (normalRoot.empty() || !Inside(path, normalRoot)) return std::nullopt;
    return path;
}

std::string CleanPeerText(std::string_view text) { return textmarks::ReplaceDisguises(text); }

std::optional<std::string> JoinPeerPath(const std::string& root, std::string_view peerPath) {
    std::string relative = CleanPeerText(peerPath);
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    if (relative.starts_with('/') || Unsafe(relative) || Unsafe(root)) return std::nullopt;
    if (Normalise(relative).empty()) return std::nullopt;  // the folder itself
    std::string joined = root;
    joined.append(1, '/');
    joined.append(relative);
    return Normalise(joined);
}

}  // namespace mmpath
