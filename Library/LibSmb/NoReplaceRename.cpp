#include "Library/LibSmb/NoReplaceRename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace smb {

namespace {

namespace fs = std::filesystem;

// The answers of a file system that does not know the call or its flag.
bool notSupported(int err) {
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

// Hard links refused: folders, file systems without them.
bool linkRefused(int err) { return err == EPERM || notSupported(err); }

bool sameItem(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` is still the item described by `mine`.
bool stillMine(const std::string& path, const struct stat& mine) {
    struct stat now {};
    return ::lstat(path.c_str(), &now) == 0 && sameItem(now, mine);
}

// The new name is reserved by an item made exclusively for it (an empty folder for a folder,
// a file holding renamePlaceholderText otherwise), which the plain rename may then replace:
// only while it is still that placeholder, so nothing another program put there is ever
// replaced. What a crash between the two leaves, the sweep of dead partial files knows by its
// text; a crash between the placeholder's create and its one write leaves it empty.
bool renameOverPlaceholder(const std::string& from, const std::string& to) {
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0) return false;
    const bool folder = S_ISDIR(source.st_mode);
    struct stat mine {};
    if (folder) {
        if (::mkdir(to.c_str(), 0700) != 0 || ::lstat(to.c_str(), &mine) != 0) return false;
    } else {
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::string text = renamePlaceholderText(fs::path(from).filename().string());
        const bool known = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) &&
                           ::fstat(fd, &mine) == 0;
        ::close(fd);
        if (!known) {
            ::unlink(to.c_str());
            errno = EIO;
            return false;
        }
    }
    if (!stillMine(to, mine)) {
        errno = EEXIST;  // another program took the name meanwhile
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    const int err = errno;
    if (stillMine(to, mine)) folder ? ::rmdir(to.c_str()) : ::unlink(to.c_str());
    errno = err;
    return false;
}

}  // namespace

std::string renamePlaceholderText(const std::string& fromName) {
    return "This name is held for " + fromName + " while it is renamed.\n";
}

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (!notSupported(errno)) return false;
    // A link never replaces either; the old name goes once the new one holds the item.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        // Both names would hold the item: the new one goes again, so the caller's clean-up of
        // the old one leaves no copy behind.
        const int err = errno;
        struct stat source {};
        if (::lstat(from.c_str(), &source) == 0 && stillMine(to, source)) ::unlink(to.c_str());
        errno = err;
        return false;
    }
    if (!linkRefused(errno)) return false;
    return renameOverPlaceholder(from, to);
}

}  // namespace smb
