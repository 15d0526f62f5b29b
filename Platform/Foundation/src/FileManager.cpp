#include "Platform/Foundation/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fnd::Ref<NSError> errorFor(int err, const std::string& path) {
    int64_t code = err;
    std::string domain = NSPOSIXErrorDomain;
    if (err == ENOENT) {
        domain = NSCocoaErrorDomain;
        code = NSFileNoSuchFileError;
    } else if (err == EACCES || err == EPERM) {
        domain = NSCocoaErrorDomain;
        code = NSFileWriteNoPermissionError;
    } else if (err == EEXIST) {
        domain = NSCocoaErrorDomain;
        code = NSFileWriteFileExistsError;
    }
    return NSError::errorWithDomainCodeUserInfo(
        domain, code,
        {{NSLocalizedDescriptionKey, std::string(std::strerror(err)) + ": " + path},
         {"NSFilePath", path}});
}

bool fail(fnd::Ref<NSError>* error, int err, const std::string& path) {
    fnd::setError(error, errorFor(err, path));
    return false;
}

double statTime(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }

}  // namespace

NSFileManager& NSFileManager::defaultManager() {
    static auto* m = new NSFileManager;
    return *m;
}

bool NSFileManager::fileExistsAtPath(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool NSFileManager::fileExistsAtPathIsDirectory(const std::string& path, bool* isDirectory) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool NSFileManager::isReadableFileAtPath(const std::string& path) const {
    return ::access(path.c_str(), R_OK) == 0;
}

bool NSFileManager::isWritableFileAtPath(const std::string& path) const {
    return ::access(path.c_str(), W_OK) == 0;
}

bool NSFileManager::createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
    const std::string& path, bool intermediates, const fnd::Dictionary& attributes,
    fnd::Ref<NSError>* error) {
    auto perm = attributes.find(NSFilePosixPermissions);
    const mode_t mode =
        perm != attributes.end() ? static_cast<mode_t>(perm->second.toInt() & 07777) : 0755;
    bool isDir = false;
    if (fileExistsAtPathIsDirectory(path, &isDir)) {
        if (isDir && intermediates) return true;
        return fail(error, EEXIST, path);
    }
    if (intermediates) {
        const std::string parent = fnd::stringByDeletingLastPathComponent(path);
        if (!parent.empty() && parent != path && !fileExistsAtPath(parent) &&
            !createDirectoryAtPathWithIntermediateDirectoriesAttributesError(parent, true, {},
                                                                             error)) {
            return false;
        }
    }
    if (::mkdir(path.c_str(), mode) != 0) {
        if (errno == EEXIST && intermediates) return true;  // made meanwhile by another thread
        return fail(error, errno, path);
    }
    ::chmod(path.c_str(), mode);  // not narrowed by the umask
    return true;
}

bool NSFileManager::createFileAtPathContentsAttributes(const std::string& path,
                                                       const fnd::Data& contents,
                                                       const fnd::Dictionary& attributes) {
    auto perm = attributes.find(NSFilePosixPermissions);
    const unsigned mode =
        perm != attributes.end() ? static_cast<unsigned>(perm->second.toInt() & 07777) : 0644;
    return contents.writeToFileAtomically(path, true, mode);
}

bool NSFileManager::removeItemAtPathError(const std::string& path, fnd::Ref<NSError>* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return fail(error, ENOENT, path);
    fs::remove_all(path, ec);
    if (ec) return fail(error, ec.value(), path);
    return true;
}

bool NSFileManager::copyItemAtPathToPathError(const std::string& from, const std::string& to,
                                              fnd::Ref<NSError>* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return fail(error, ENOENT, from);
    if (fs::exists(fs::symlink_status(to, ec))) return fail(error, EEXIST, to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return fail(error, ec.value(), to);
    return true;
}

bool NSFileManager::moveItemAtPathToPathError(const std::string& from, const std::string& to,
                                              fnd::Ref<NSError>* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return fail(error, ENOENT, from);
    if (fs::exists(fs::symlink_status(to, ec))) return fail(error, EEXIST, to);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) return fail(error, errno, to);
    // Across devices: copy, then remove the original.
    if (!copyItemAtPathToPathError(from, to, error)) return false;
    return removeItemAtPathError(from, error);
}

std::optional<std::vector<std::string>> NSFileManager::contentsOfDirectoryAtPathError(
    const std::string& path, fnd::Ref<NSError>* error) const {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        fnd::setError(error, errorFor(errno, path));
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<std::string>> NSFileManager::subpathsOfDirectoryAtPath(
    const std::string& path) const {
    std::error_code ec;
    fs::recursive_directory_iterator it(path, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& entry : it) out.push_back(fs::relative(entry.path(), path, ec).string());
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<fnd::Dictionary> NSFileManager::attributesOfItemAtPathError(
    const std::string& path, fnd::Ref<NSError>* error) const {
    struct statx stx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &stx) != 0) {
        fnd::setError(error, errorFor(errno, path));
        return std::nullopt;
    }
    const char* type = NSFileTypeUnknown;
    if (S_ISDIR(stx.stx_mode))
        type = NSFileTypeDirectory;
    else if (S_ISREG(stx.stx_mode))
        type = NSFileTypeRegular;
    else if (S_ISLNK(stx.stx_mode))
        type = NSFileTypeSymbolicLink;
    const timespec mtime{static_cast<time_t>(stx.stx_mtime.tv_sec),
                         static_cast<long>(stx.stx_mtime.tv_nsec)};
    timespec btime = mtime;
    if (stx.stx_mask & STATX_BTIME) {
        btime = {static_cast<time_t>(stx.stx_btime.tv_sec),
                 static_cast<long>(stx.stx_btime.tv_nsec)};
    }
    return fnd::Dictionary{
        {NSFileType, type},
        {NSFileSize, static_cast<int64_t>(stx.stx_size)},
        {NSFileModificationDate, NSDate::dateWithTimeIntervalSince1970(statTime(mtime))},
        {NSFileCreationDate, NSDate::dateWithTimeIntervalSince1970(statTime(btime))},
        {NSFilePosixPermissions, static_cast<int64_t>(stx.stx_mode & 07777)},
    };
}

std::optional<fnd::Data> NSFileManager::contentsAtPath(const std::string& path) const {
    return fnd::Data::dataWithContentsOfFile(path);
}

std::string NSFileManager::displayNameAtPath(const std::string& path) const {
    return fnd::lastPathComponent(path);
}

// ---- NSURL ----

namespace {

std::string percentEncodePath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) !=
                                   std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() + 0 && hexValue(s[i + 1]) >= 0 &&
            hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

fnd::Ref<NSURL> NSURL::fileURLWithPath(const std::string& path) {
    auto url = fnd::make<NSURL>();
    url->m_text = "file://" + percentEncodePath(path);
    return url;
}

fnd::Ref<NSURL> NSURL::URLWithString(const std::string& text) {
    if (text.empty()) return nullptr;
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F) return nullptr;
    }
    auto url = fnd::make<NSURL>();
    url->m_text = text;
    return url;
}

std::string NSURL::scheme() const {
    const size_t colon = m_text.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        const char c = m_text[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
            return {};
    }
    std::string s = m_text.substr(0, colon);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string NSURL::path() const {
    const std::string sch = scheme();
    std::string_view rest(m_text);
    if (!sch.empty()) rest.remove_prefix(sch.size() + 1);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    const size_t end = rest.find_first_of("?#");
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    return percentDecode(rest);
}

bool NSURL::isEqual(const NSObject* other) const {
    const auto* o = dynamic_cast<const NSURL*>(other);
    return o && o->m_text == m_text;
}
