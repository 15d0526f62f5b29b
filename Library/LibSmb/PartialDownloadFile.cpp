#include "Library/LibSmb/PartialDownloadFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Library/LibSmb/NoReplaceRename.h"
#include "Library/LibSmb/TransferNames.h"

namespace smb {

namespace {

namespace fs = std::filesystem;

// Names tried before giving up: a clash of random suffixes is rare, a file system that
// refuses every name is not.
constexpr int kAttempts = 100;

std::string randomSuffix() {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(kPartialSuffixSize, 'x');
    for (char& c : suffix) c = kAlphabet[::arc4random_uniform(sizeof kAlphabet - 1)];
    return suffix;
}

// The download's target when it is still the placeholder a rename over it made for this
// partial file (a crash came between the two): it holds exactly renamePlaceholderText.
void removeRenamePlaceholder(const std::string& folder, const std::string& partialName) {
    const std::string target = (fs::path(folder) / partialDownloadTarget(partialName)).string();
    const std::string text = renamePlaceholderText(partialName);
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat opened {};
    std::string held(text.size() + 1, '\0');
    const bool placeholder = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                             opened.st_size == static_cast<off_t>(text.size()) &&
                             ::read(fd, held.data(), held.size()) == ssize_t(text.size()) &&
                             held.compare(0, text.size(), text) == 0;
    ::close(fd);
    struct stat named {};
    if (placeholder && ::lstat(target.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlink(target.c_str());
}

}  // namespace

std::optional<PartialDownloadFile> createPartialDownloadFile(const std::string& target) {
    const fs::path path(target);
    const fs::path folder = path.parent_path();
    const std::string name = path.filename().string();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string partial = (folder / partialDownloadName(name, randomSuffix())).string();
        // 0666 under the umask: a download gets the mode any new file of the user gets.
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return std::nullopt;
        // Where the file system has no locks the sweep cannot lock either, so an unlocked file
        // is as safe. NFS mounted "nolock" is another matter: each computer's locks are its
        // own, so a console on a second computer with the same home may sweep a partial file
        // a download here still writes. That download then fails on its next write or at its
        // rename (the file is gone) and ends as interrupted; nothing wrong takes the name.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_nlink > 0) return PartialDownloadFile{fd, partial};
        ::close(fd);  // a sweep took it between its making and the lock: another name
    }
    errno = EEXIST;
    return std::nullopt;
}

int removeUnheldPartialDownloads(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isPartialDownloadName(it->path().filename().string())) continue;
        const std::string path = it->path().string();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        // Removed under the lock, and only the very file locked; the placeholder its rename
        // made goes first, so no crash of the sweep leaves one without its partial file.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            removeRenamePlaceholder(folder, it->path().filename().string());
            if (::unlink(path.c_str()) == 0) ++removed;
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace smb
