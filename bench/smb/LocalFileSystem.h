// The kind of file system the benches' local folder lives on, for their rows: a disk and memory
// store at different paces.
#pragma once

#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdio>
#include <string>

namespace smb_bench {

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
