#include "Library/LibAnswerSheetDataStruct/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Library/LibComm/Log.h"

namespace {

constexpr unsigned kLogLevel = 0;
constexpr unsigned kLogModule = 9;  // the answer-sheet model's log switch

std::mutex g_hookLock;
CAtomicFileWriter::StageHook g_stageHook;

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

bool PassesStageHook(const std::string& temporaryPath) {
    CAtomicFileWriter::StageHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_stageHook;
    }
    return !hook || hook(temporaryPath);
}

void LogFailure(const char* step, const std::string& path) {
    const int error = errno;
    Log::printLog(kLogLevel, kLogModule, __FILE__, "Write", __LINE__,
                  "replacing %s failed at %s: errno %i %s\n", path.c_str(), step, error,
                  std::strerror(error));
}

// The rename lives in the folder's entries: until they reach the disk a crash can bring the
// old file back, or none at all.
bool SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // EINVAL: a file system that has nothing to flush for a folder.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

}  // namespace

void CAtomicFileWriter::SetStageHookForTest(StageHook hook) {
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_stageHook = std::move(hook);
}

bool CAtomicFileWriter::Write(const std::string& path,
                              std::span<const std::span<const uint8_t>> parts) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        LogFailure("create", path);
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0;  // the teacher's alone
    for (const auto& part : parts) ok = ok && WriteAll(fd, part);
    ok = ok && PassesStageHook(temporary);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        LogFailure("write", path);
        ::unlink(temporary.c_str());
        return false;
    }
    if (!SyncFolderOf(path)) {
        LogFailure("folder sync", path);
        return false;
    }
    return true;
}
