// The benches' local side: a folder on memory and one on a disk, which store at different paces,
// and the big file they move.
#pragma once

#include <linux/magic.h>
#include <sys/vfs.h>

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
