#include "tests/LibSmb/RenameStandIn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

namespace smbtest {
namespace {

std::atomic<RenameSupport> g_support{RenameSupport::Full};
std::atomic<int> g_refused{0};
std::mutex g_logLock;
std::vector<Call> g_log;
std::atomic<int> g_unlinkFailure{0};
std::atomic<bool> g_closeHooked{false};
std::function<void()> g_closeHook;  // under g_logLock

void noteItem(const char* call, const struct stat* item) {
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log.push_back(item ? Call{call, item->st_dev, item->st_ino} : Call{call});
}

void noteDescriptor(const char* call, int fd) {
    struct stat item {};
    noteItem(call, ::fstat(fd, &item) == 0 ? &item : nullptr);
}

void notePath(const char* call, int dirfd, const char* path) {
    struct stat item {};
    noteItem(call, ::fstatat(dirfd, path, &item, AT_SYMLINK_NOFOLLOW) == 0 ? &item : nullptr);
}

}  // namespace

RenameSupportScope::RenameSupportScope(RenameSupport support) { g_support.store(support); }
RenameSupportScope::~RenameSupportScope() { g_support.store(RenameSupport::Full); }

void failNextUnlink(int err) { g_unlinkFailure.store(err); }

void afterNextClose(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_logLock);
    g_closeHook = std::move(hook);
    g_closeHooked.store(true);
}

int refusedFlaggedRenames() { return g_refused.load(); }

std::vector<Call> callLog() {
    std::lock_guard<std::mutex> lock(g_logLock);
    return g_log;
}

void clearCallLog() {
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log.clear();
}

}  // namespace smbtest

using smbtest::RenameSupport;

// The program's own definitions take the place of the C library's for every caller.
extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags) noexcept {
    smbtest::notePath("renameat2", olddirfd, oldpath);
    if (flags != 0 && smbtest::g_support.load() != RenameSupport::Full) {
        ++smbtest::g_refused;
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, olddirfd, oldpath, newdirfd, newpath, flags));
}

extern "C" int rename(const char* oldpath, const char* newpath) noexcept {
    smbtest::notePath("rename", AT_FDCWD, oldpath);
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, oldpath, AT_FDCWD, newpath, 0u));
}

extern "C" int link(const char* oldpath, const char* newpath) noexcept {
    smbtest::notePath("link", AT_FDCWD, oldpath);
    if (smbtest::g_support.load() == RenameSupport::NoFlagNoLinks) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, oldpath, AT_FDCWD, newpath, 0));
}

extern "C" int fsync(int fd) {
    smbtest::noteDescriptor("fsync", fd);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    smbtest::noteDescriptor("fdatasync", fd);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

extern "C" int unlink(const char* path) noexcept {
    smbtest::notePath("unlink", AT_FDCWD, path);
    if (const int err = smbtest::g_unlinkFailure.exchange(0)) {
        errno = err;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

extern "C" int close(int fd) {
    const int result = static_cast<int>(::syscall(SYS_close, fd));
    if (smbtest::g_closeHooked.exchange(false)) {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(smbtest::g_logLock);
            hook = std::move(smbtest::g_closeHook);
        }
        const int err = errno;
        if (hook) hook();
        errno = err;
    }
    return result;
}
