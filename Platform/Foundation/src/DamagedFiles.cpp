#include "Platform/Foundation/DamagedFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Notification.h"

namespace fnd {
namespace {

// Kept copies of one file in one second beyond this are not ours to make: give up.
constexpr int kMaxKeptNames = 100;

struct Pending {
    std::mutex mutex;  // guards files
    std::vector<KeptDamagedFile> files;
};

Pending& pending() {
    static auto* p = new Pending;
    return *p;
}

std::string keptBaseName(const std::string& path) {
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return path + ".damaged-" + stamp;
}

// Renames without replacing, so an older kept copy stays whole; where the file system has no
// such rename, a link and an unlink do the same.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

std::string moveToFreeName(const std::string& path) {
    const std::string base = keptBaseName(path);
    for (int n = 1; n <= kMaxKeptNames; ++n) {
        const std::string kept = n == 1 ? base : base + "." + std::to_string(n);
        if (moveWithoutReplacing(path, kept)) return kept;
        if (errno != EEXIST) return {};
    }
    return {};
}

void report(KeptDamagedFile file) {
    {
        Pending& p = pending();
        std::lock_guard<std::mutex> guard(p.mutex);
        p.files.push_back(std::move(file));
    }
    NSNotificationCenter::defaultCenter().postNotificationOnMain(DamagedFiles::kKeptNotification,
                                                                 nullptr, {});
}

}  // namespace

std::string DamagedFiles::keepAside(const std::string& path, const std::string& what) {
    const std::string kept = moveToFreeName(path);
    if (kept.empty()) {
        diag(DiagLevel::Error, "files",
             "%s \"%s\" cannot be read whole and cannot be moved aside (%s): it is left as it "
             "is and nothing is written over it",
             what.c_str(), path.c_str(), std::strerror(errno));
        return {};
    }
    diag(DiagLevel::Warning, "files",
         "%s \"%s\" cannot be read whole: kept as \"%s\"; what could be read is used", what.c_str(),
         path.c_str(), kept.c_str());
    report({path, kept, what, {}});
    return kept;
}

std::string DamagedFiles::keepAsideInTheWay(const std::string& path, const std::string& what,
                                            const std::string& found) {
    const std::string kept = moveToFreeName(path);
    if (kept.empty()) {
        diag(DiagLevel::Error, "files",
             "%s \"%s\" is %s, and it cannot be moved aside (%s): it is left as it is",
             what.c_str(), path.c_str(), found.c_str(), std::strerror(errno));
        return {};
    }
    diag(DiagLevel::Warning, "files", "%s \"%s\" was %s: kept as \"%s\"; a new one is made",
         what.c_str(), path.c_str(), found.c_str(), kept.c_str());
    report({path, kept, what, found});
    return kept;
}

std::vector<KeptDamagedFile> DamagedFiles::take() {
    Pending& p = pending();
    std::lock_guard<std::mutex> guard(p.mutex);
    std::vector<KeptDamagedFile> files;
    files.swap(p.files);
    return files;
}

}  // namespace fnd
