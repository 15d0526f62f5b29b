// The file a cast tool sends or checks against, opened for reading piece by piece: the tools
// never hold it whole, so the peak memory they print is the session's own.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <optional>

struct CastFile {
    int descriptor = -1;
    size_t size = 0;
};

// Says why on standard error when the file cannot be opened.
inline std::optional<CastFile> OpenCastFile(const char* path) {
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0) {
        std::fprintf(stderr, "cannot open %s\n", path);
        if (descriptor >= 0) close(descriptor);
        return std::nullopt;
    }
    return CastFile{descriptor, static_cast<size_t>(info.st_size)};
}
