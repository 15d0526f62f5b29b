#include "Library/LibTeacherFrame/DocumentsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/DamagedFiles.h"

namespace {

constexpr const char* kLockName = "classroom-teacher.lock";
// A process id in decimal and a new line.
constexpr size_t kMaxPidText = 16;
// How long a console waits for another one's take to end (it takes a moment).
constexpr int kFolderHoldTries = 400;
constexpr long kFolderHoldStepNs = 5'000'000;

struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0;  // an open-file-description lock names no process
    return lock;
}

// The id the holder wrote: an open-file-description lock does not name its process.
pid_t WrittenPid(int fd) {
    char text[kMaxPidText + 1] = {};
    const ssize_t got = ::pread(fd, text, kMaxPidText, 0);
    if (got <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// The folder held while a console takes its lock: two consoles starting together must not
// move aside the lock file the other one has just made in place of a damaged one. Where the
// folder cannot be held (or another take never ends) the take goes on without it.
class FolderHold {
public:
    explicit FolderHold(const std::string& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd < 0) return;
        for (int tries = 0; tries < kFolderHoldTries; ++tries) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
            const timespec step{0, kFolderHoldStepNs};
            ::nanosleep(&step, nullptr);
        }
    }
    ~FolderHold() {
        if (m_fd >= 0) ::close(m_fd);  // ends the hold
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

private:
    int m_fd;
};

// Whatever stands at the lock's place that this console cannot open as its own lock file: a
// directory (EISDIR), a link (ELOOP), a socket (ENXIO), a file it may not write (EACCES,
// EPERM), or a non-file it opened (a FIFO, a device).
bool IsDamage(int error) {
    return error == EISDIR || error == ELOOP || error == ENXIO || error == EACCES || error == EPERM;
}

// What stands at `path`, as the person who started the console would call it; empty when
// nothing does (an unwritable folder refused the new file).
std::string WhatStandsAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    switch (info.st_mode & S_IFMT) {
        case S_IFDIR:
            return "a directory";
        case S_IFLNK:
            return "a symbolic link";
        case S_IFIFO:
            return "a FIFO";
        case S_IFSOCK:
            return "a socket";
        case S_IFCHR:
        case S_IFBLK:
            return "a device";
        default:
            return "a file the console may not write";
    }
}

// The lock file opened for writing, or -1 with errno; a non-file found there gives EISDIR.
int OpenLockFile(const std::string& path) {
    // Non-blocking: a FIFO put there must not hold the start.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
    ::close(fd);
    errno = EISDIR;
    return -1;
}

}  // namespace

DocumentsLock DocumentsLock::take(const std::string& documents) {
    DocumentsLock lock;
    lock.m_documents = documents;
    const std::string path = documents + "/" + kLockName;
    const FolderHold hold(documents);
    // Opening an existing lock file writes nothing; a refused console leaves it as it was.
    int fd = OpenLockFile(path);
    if (fd < 0 && IsDamage(errno)) {
        const int error = errno;
        // Kept aside as the stores keep a damaged file, then tried once more.
        const std::string found = WhatStandsAt(path);
        if (!found.empty() &&
            !fnd::DamagedFiles::keepAsideInTheWay(path, "The documents folder's lock", found)
                 .empty())
            fd = OpenLockFile(path);
        else
            errno = error;
    }
    if (fd < 0) {
        lock.m_error = errno;
        return lock;
    }
    // On the open file, not the process: closing some other descriptor of this file (a store
    // reading the folder) leaves it held, and the descriptor goes with no program started.
    struct flock wanted = WholeFile(F_WRLCK);
    int rc;
    while ((rc = ::fcntl(fd, F_OFD_SETLK, &wanted)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int error = errno;
        if (error == EACCES || error == EAGAIN) {
            lock.m_state = State::kInUse;
            lock.m_holder = WrittenPid(fd);
        } else {
            lock.m_error = error;
        }
        ::close(fd);
        return lock;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The id is for people and the refused console; a lock without it still holds.
    const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) ==
                                                        static_cast<ssize_t>(pid.size());
    if (!written) ORV_LOG(2, 9, "documents lock: the process id is not written");
    lock.m_fd = fd;
    lock.m_state = State::kHeld;
    return lock;
}

DocumentsLock::DocumentsLock(DocumentsLock&& other) noexcept
    : m_documents(std::move(other.m_documents)),
      m_state(other.m_state),
      m_fd(other.m_fd),
      m_holder(other.m_holder),
      m_error(other.m_error) {
    other.m_fd = -1;
    other.m_state = State::kCannotBeLocked;
}

DocumentsLock::~DocumentsLock() {
    if (m_fd >= 0) ::close(m_fd);  // ends the lock
}

std::string DocumentsLock::problem() const {
    switch (m_state) {
        case State::kHeld:
            return {};
        case State::kInUse:
            return "this documents folder is in use by another console (pid " +
                   std::to_string(m_holder) + ")";
        case State::kCannotBeLocked:
            return "the documents folder \"" + m_documents + "\" cannot be locked (" +
                   std::strerror(m_error) +
                   "): the console does not start, as another console could use it at the same "
                   "time";
    }
    return {};
}
