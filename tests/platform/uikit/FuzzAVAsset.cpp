// Fuzz target: any bytes as a file through the movie probe: tracks or none, never a crash. The
// bytes live in an anonymous memory file so nothing touches the disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/UIKit/Services/AVAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("asset", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        AVAsset::assetWithURL("/proc/self/fd/" + std::to_string(fd))
            ->tracksWithMediaType(AVMediaTypeVideo);
    }
    close(fd);
    return 0;
}
