#include "Library/LibTeacherFrame/ExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

// What holds the name now: nothing, a plain file, or something else.
enum class Entry { kNone, kFile, kOther };
Entry EntryAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Entry::kNone : Entry::kOther;
    return S_ISREG(st.st_mode) ? Entry::kFile : Entry::kOther;
}

// Moves temporary to path unless something holds path by then.
ExportOutcome RenameWithoutReplacing(const std::string& temporary, const std::string& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return ExportOutcome::kWritten;
    if (errno == EEXIST) return ExportOutcome::kExists;
    if (errno != EINVAL && errno != ENOSYS) return ExportOutcome::kFailed;
    // A file system without the exclusive rename: a hard link fails on an existing name too.
    if (::link(temporary.c_str(), path.c_str()) != 0)
        return errno == EEXIST ? ExportOutcome::kExists : ExportOutcome::kFailed;
    ::unlink(temporary.c_str());
    return ExportOutcome::kWritten;
}

}  // namespace

ExportOutcome WriteExportFile(const std::string& path, std::span<const uint8_t> bytes,
                              ExistingFile existing, mode_t mode) {
    const Entry before = EntryAt(path);
    if (before == Entry::kOther) return ExportOutcome::kNotAFile;
    if (before == Entry::kFile && existing == ExistingFile::kKeep) return ExportOutcome::kExists;
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // made 0600, never through a link
    if (fd < 0) return ExportOutcome::kFailed;
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ExportOutcome outcome = ExportOutcome::kFailed;
    if (ok && existing == ExistingFile::kKeep) {
        outcome = RenameWithoutReplacing(temporary, path);
    } else if (ok) {
        // Agreed to replace a plain file: a link or folder that took its place meanwhile stays.
        if (EntryAt(path) == Entry::kOther)
            outcome = ExportOutcome::kNotAFile;
        else if (std::rename(temporary.c_str(), path.c_str()) == 0)
            outcome = ExportOutcome::kWritten;
    }
    if (outcome != ExportOutcome::kWritten) ::unlink(temporary.c_str());
    return outcome;
}
