#include "Library/LibTeacherFrame/DocumentsLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Library/LibComm/Log.h"

namespace {

constexpr const char* kLockName = "classroom-teacher.lock";
// A process id in decimal and a new line.
constexpr size_t kMaxPidText = 16;

flock WholeFile(short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

// The id the holder wrote, for a holder the kernel cannot name here (another pid namespace).
pid_t WrittenPid(int fd) {
    char text[kMaxPidText + 1] = {};
    const ssize_t got = ::pread(fd, text, kMaxPidText, 0);
    if (got <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

DocumentsLock DocumentsLock::take(const std::string& documents) {
    DocumentsLock lock;
    lock.m_documents = documents;
    const std::string path = documents + "/" + kLockName;
    // Opening an existing lock file writes nothing; a refused console leaves it as it was.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        lock.m_error = errno;
        return lock;
    }
    // A record lock, not an open-file one: it stays with this process alone, never with a
    // program the console starts.
    flock wanted = WholeFile(F_WRLCK);
    int rc;
    while ((rc = ::fcntl(fd, F_SETLK, &wanted)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int error = errno;
        if (error == EACCES || error == EAGAIN) {
            lock.m_state = State::kInUse;
            flock held = WholeFile(F_WRLCK);
            if (::fcntl(fd, F_GETLK, &held) == 0 && held.l_type != F_UNLCK && held.l_pid > 0)
                lock.m_holder = held.l_pid;
            else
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
                   std::strerror(m_error) + "): another console could use it at the same time";
    }
    return {};
}
