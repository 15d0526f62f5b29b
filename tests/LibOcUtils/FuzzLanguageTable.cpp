// Feeds arbitrary bytes to the language table reader as a strings.xml file, then asks it for
// keys: malformed entries must be skipped, never crash.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Library/LibOcUtils/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An in-memory file, so no run leaves anything behind.
    static const int fd = memfd_create("strings.xml", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    Language language(nullptr);  // a fresh table each run
    language.loadLanguageWithPath(path);
    (void)language.stringWithKey("a");
    (void)language.stringsWithKey("l");
    return 0;
}
