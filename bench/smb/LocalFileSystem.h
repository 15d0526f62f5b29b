// The benches' local side: a folder on memory and one on a disk, which store at different paces,
// and the big file they move.
#pragma once

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace smb_bench {

// A row's local folder.
struct LocalSide {
    const char* name;
    std::string root;
};

// Writes `mb` MiB of a fixed pattern to path.
inline void writeBigFile(const std::string& path, size_t mb) {
    std::ofstream big(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    for (size_t i = 0; i < mb; ++i)
        big.write(block.data(), static_cast<std::streamsize>(block.size()));
}

// The two local sides: memoryRoot and a fresh folder inside diskParent (the caller removes it),
// or nothing, said on stderr, when that folder cannot be made.
inline std::optional<std::vector<LocalSide>> localSides(const std::string& memoryRoot,
                                                        const std::string& diskParent) {
    std::string diskTemplate = diskParent + "/smb-bench-XXXXXX";
    if (!::mkdtemp(diskTemplate.data())) {
        std::fprintf(stderr, "cannot make a folder in %s\n", diskParent.c_str());
        return std::nullopt;
    }
    return std::vector<LocalSide>{{"memory", memoryRoot},
                                  {"disk", std::filesystem::absolute(diskTemplate).string()}};
}

// Flushes a file another client left to the page cache; false when it cannot be opened.
inline bool flushFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fdatasync(fd) == 0;
    ::close(fd);
    return flushed;
}

// The folder's durable floor: seconds to write `bytes` to a fresh file in 4 MiB writes and
// flush it, as a download that ends on the disk must at least take; the file is removed. A
// negative figure when the file could not be written.
inline double durableWriteSeconds(const std::string& folder, size_t bytes) {
    const std::string path = folder + "/durable-floor.bin";
    std::vector<char> block(4 << 20, 'd');
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes;) {
        const ssize_t n = ::write(fd, block.data(), std::min(block.size(), bytes - done));
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fdatasync(fd) == 0;
    ::close(fd);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::unlink(path.c_str());
    return ok ? seconds : -1;
}

// The download row's like-for-like figures: ours beside smbclient's get with its flush (both
// durable) and the folder's durable floor. Goals, for a folder on a disk: at least as fast as
// get with its flush, and within 1.15x of the floor's time (on memory the link sets the pace).
inline void printDurableComparison(bool onDisk, double mb, double ours, double theirsFlushed,
                                   double floor) {
    const double toFloor = floor > 0 ? ours / floor : 0;
    const auto verdict = [onDisk](bool met) {
        return !onDisk ? "none on memory" : met ? "met" : "NOT met";
    };
    std::printf(
        "  download, durable both: ours %.1f MB/s, smbclient get with its flush %.1f MB/s, "
        "ratio %.2f (goal >= 1.00: %s); the folder's durable write %.1f MB/s, ours %.2fx its "
        "time (goal <= 1.15: %s)\n",
        mb / ours, mb / theirsFlushed, theirsFlushed / ours, verdict(theirsFlushed / ours >= 1.0),
        floor > 0 ? mb / floor : 0, toFloor, verdict(toFloor > 0 && toFloor <= 1.15));
}

// "tmpfs", "ext4", or the file system's magic number.
inline std::string fileSystemOf(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return "unknown";
    if (info.f_type == TMPFS_MAGIC) return "tmpfs";
    if (info.f_type == EXT4_SUPER_MAGIC) return "ext4";
    char magic[32];
    std::snprintf(magic, sizeof magic, "0x%lx", static_cast<unsigned long>(info.f_type));
    return magic;
}

}  // namespace smb_bench
