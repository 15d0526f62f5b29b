#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PicturesFolder.h"

namespace fnd {

namespace {

constexpr const char* kAppFolder = "classroom-teacher";

struct PathState {
    std::mutex mutex;  // guards everything below
    AppPaths::Options options;
    std::string testRoot;
    bool requireTestRoot = false;
    std::mutex tmpMutex;                          // guards freshTmp; taken alone
    std::map<std::string, std::string> freshTmp;  // a refused temp folder -> the one made instead
};

PathState& state() {
    static auto* s = new PathState;
    return *s;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

std::string home() {
    const std::string h = env("HOME");
    return h.empty() ? std::string("/tmp") : h;
}

std::string xdg(const char* name, const char* fallbackUnderHome) {
    const std::string v = env(name);
    return v.empty() ? stringByAppendingPathComponent(home(), fallbackUnderHome) : v;
}

// Makes the folder (and parents) on first use; `mode` for folders made here.
const std::string& ensure(const std::string& path, mode_t mode) {
    if (path.empty()) return path;  // refused or unknown: nothing to make
    NSFileManager::defaultManager().createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
        path, true, {{NSFilePosixPermissions, static_cast<int64_t>(mode)}});
    return path;
}

// Makes our own folder 0700 (its parents as ensure makes them), and tightens one of ours that
// is already there: what the console keeps in it is the teacher's alone.
const std::string& ensurePrivate(const std::string& path) {
    ensure(path, 0700);
    struct stat info {};
    if (!path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
        ::chmod(path.c_str(), 0700);
    }
    return path;
}

// A real folder (never a link) of ours that no one else may enter.
bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// At exit: the stand-in temp folders made for this run go with it, their previews too.
void removeFreshTmp() {
    PathState& s = state();
    std::lock_guard<std::mutex> guard(s.tmpMutex);
    for (const auto& [named, made] : s.freshTmp) {
        std::error_code ignored;
        if (isPrivateFolder(made)) std::filesystem::remove_all(made, ignored);
    }
    s.freshTmp.clear();
}

// The temp folder, where previews of the teacher's and the students' files go: the named one
// when it is made here or is already a private folder of ours; else (another user made it
// first, it is a link, or it is open to others) a fresh private one beside it, kept for the
// run. "" when none can be made.
std::string privateTmp(const std::string& path) {
    if (path.empty()) return path;
    PathState& s = state();
    std::lock_guard<std::mutex> guard(s.tmpMutex);
    const auto fresh = s.freshTmp.find(path);
    if (fresh != s.freshTmp.end() && isPrivateFolder(fresh->second)) return fresh->second;
    const std::string parent = stringByDeletingLastPathComponent(path);
    if (!parent.empty()) ensure(parent, 0700);
    if (::mkdir(path.c_str(), 0700) == 0) ::chmod(path.c_str(), 0700);  // not narrowed by umask
    if (isPrivateFolder(path)) return path;
    std::string made = path + "-XXXXXX";
    if (::mkdtemp(made.data()) == nullptr) return {};
    if (s.freshTmp.empty()) std::atexit(removeFreshTmp);
    s.freshTmp[path] = made;
    return made;
}

enum class Folder { Documents, Library, Caches, Tmp, Pictures, Photos };

// The value of `key` in a user-dirs.dirs text: a line KEY="value", "$HOME/" expanded; ""
// when absent or not absolute once expanded.
std::string userDirsValue(std::string_view text, std::string_view key, const std::string& homeDir) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        if (line.size() < 3 || line.front() != '=' || line[1] != '"') continue;
        line.remove_prefix(2);
        const size_t quote = line.find('"');
        if (quote == std::string_view::npos) continue;
        std::string value(line.substr(0, quote));
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (homeDir.empty()) continue;
            value = homeDir + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

std::string folderPath(Folder f) {
    PathState& s = state();
    std::string root, dataDir, photosDir;
    bool requireRoot = false;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        root = s.testRoot;
        dataDir = s.options.dataDir;
        photosDir = s.options.photosDir;
        requireRoot = s.requireTestRoot;
    }
    const bool configured = (f == Folder::Documents && !dataDir.empty()) ||
                            ((f == Folder::Photos || f == Folder::Pictures) && !photosDir.empty());
    if (root.empty() && requireRoot && !configured) {
        assertionFailed("a user folder was asked for without a test root", __FILE__, __LINE__);
        return {};
    }
    if (!root.empty()) {
        switch (f) {
            case Folder::Documents:
                return stringByAppendingPathComponent(root, "Documents");
            case Folder::Library:
                return stringByAppendingPathComponent(root, "Library");
            case Folder::Caches:
                return stringByAppendingPathComponent(root, "Library/Caches");
            case Folder::Tmp:
                return stringByAppendingPathComponent(root, "tmp");
            case Folder::Pictures:
            case Folder::Photos:
                return stringByAppendingPathComponent(root, "Photos");
        }
    }
    switch (f) {
        case Folder::Documents:
            return AppPaths::resolveDocuments(dataDir, AppPaths::processEnvironment());
        case Folder::Library:
            return stringByAppendingPathComponent(xdg("XDG_CONFIG_HOME", ".config"), kAppFolder);
        case Folder::Caches:
            return stringByAppendingPathComponent(xdg("XDG_CACHE_HOME", ".cache"), kAppFolder);
        case Folder::Tmp: {
            const std::string runtime = env("XDG_RUNTIME_DIR");
            return runtime.empty() ? "/tmp/classroom-teacher-" + std::to_string(getuid())
                                   : stringByAppendingPathComponent(runtime, kAppFolder);
        }
        case Folder::Pictures:
            return photosDir.empty() ? resolvePicturesFolder(AppPaths::processEnvironment())
                                     : photosDir;
        case Folder::Photos: {
            if (!photosDir.empty()) return photosDir;
            const std::string pictures = resolvePicturesFolder(AppPaths::processEnvironment());
            return pictures.empty() ? std::string()
                                    : stringByAppendingPathComponent(pictures, "Classroom");
        }
    }
    return {};
}

}  // namespace

void AppPaths::configure(const Options& options) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().options = options;
}

AppPaths::Environment AppPaths::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

std::string AppPaths::resolveDocuments(const std::optional<std::string>& dataDirOption,
                                       const Environment& environment) {
    if (dataDirOption && !dataDirOption->empty()) return *dataDirOption;
    const auto absolute = [&](const char* name) {
        const std::optional<std::string> value = environment(name);
        return value && !value->empty() && value->front() == '/' ? *value : std::string();
    };
    if (std::string dir = absolute("CLASSROOM_DATA_DIR"); !dir.empty()) return dir;
    if (std::string xdgData = absolute("XDG_DATA_HOME"); !xdgData.empty())
        return stringByAppendingPathComponent(xdgData, kAppFolder);
    if (std::string homeDir = absolute("HOME"); !homeDir.empty())
        return stringByAppendingPathComponent(homeDir, std::string(".local/share/") + kAppFolder);
    return {};
}

std::string resolvePicturesFolder(const AppPaths::Environment& environment) {
    const auto absolute = [&](const char* name) {
        const std::optional<std::string> value = environment(name);
        return value && !value->empty() && value->front() == '/' ? *value : std::string();
    };
    if (std::string dir = absolute("XDG_PICTURES_DIR"); !dir.empty()) return dir;
    const std::string homeDir = absolute("HOME");
    std::string config = absolute("XDG_CONFIG_HOME");
    if (config.empty() && !homeDir.empty())
        config = stringByAppendingPathComponent(homeDir, ".config");
    if (!config.empty()) {
        // A user-dirs.dirs is a few lines; a larger file is no such list.
        constexpr std::streamsize kUserDirsCap = 64 * 1024;
        std::ifstream in(stringByAppendingPathComponent(config, "user-dirs.dirs"));
        std::string text(static_cast<size_t>(kUserDirsCap), '\0');
        in.read(text.data(), kUserDirsCap);
        text.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
        if (std::string dir = userDirsValue(text, "XDG_PICTURES_DIR", homeDir); !dir.empty())
            return dir;
    }
    return homeDir.empty() ? std::string() : stringByAppendingPathComponent(homeDir, "Pictures");
}

void AppPaths::requireTestRoot() {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().requireTestRoot = true;
}

void AppPaths::useTestRoot(const std::string& dir) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().testRoot = dir;
}

std::string AppPaths::documents() { return ensurePrivate(folderPath(Folder::Documents)); }
std::string AppPaths::library() { return ensure(folderPath(Folder::Library), 0700); }
std::string AppPaths::caches() { return ensurePrivate(folderPath(Folder::Caches)); }
std::string AppPaths::tmp() { return privateTmp(folderPath(Folder::Tmp)); }
std::string picturesFolder() { return folderPath(Folder::Pictures); }
std::string AppPaths::photos() { return ensure(folderPath(Folder::Photos), 0755); }

std::string stringByAppendingPathComponent(std::string_view base, std::string_view component) {
    while (!component.empty() && component.front() == '/') component.remove_prefix(1);
    std::string out(base);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (component.empty()) return out;
    if (!out.empty() && out.back() != '/') out += '/';
    out += component;
    return out;
}

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return "/";
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string pathExtension(std::string_view path) {
    const std::string last = lastPathComponent(path);
    const size_t dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return last.substr(dot + 1);
}

std::string stringByDeletingPathExtension(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::string ext = pathExtension(path);
    if (ext.empty()) return std::string(path);
    return std::string(path.substr(0, path.size() - ext.size() - 1));
}

std::string stringByDeletingLastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string stringByAppendingPathExtension(std::string_view path, std::string_view ext) {
    std::string out(path);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out + "." + std::string(ext);
}

}  // namespace fnd

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             NSSearchPathDomainMask domains, bool) {
    if (!(domains & NSUserDomainMask)) return {};
    switch (directory) {
        case NSDocumentDirectory:
            return {fnd::AppPaths::documents()};
        case NSLibraryDirectory:
            return {fnd::AppPaths::library()};
        case NSCachesDirectory:
            return {fnd::AppPaths::caches()};
    }
    return {};
}

std::string NSTemporaryDirectory() {
    const std::string tmp = fnd::AppPaths::tmp();
    return tmp.empty() ? tmp : tmp + "/";
}
std::string NSHomeDirectory() { return fnd::home(); }
