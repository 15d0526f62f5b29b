// Names as a server could send them: each one is refused or becomes one component that stays
// inside its folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Library/LibSmb/LocalName.h"

namespace {

const std::string& folder() {
    static const std::string path = [] {
        const std::string made = std::filesystem::temp_directory_path().string() +
                                 "/classroom-localname-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(made);
        return made;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const auto name = smb::sanitizeLocalName(raw);
    if (name) {
        if (name->empty() || name->size() > smb::kLocalNameCap || *name == "." || *name == "..")
            std::abort();
        if (name->find('/') != std::string::npos || name->find('\0') != std::string::npos)
            std::abort();
    }
    const auto path = smb::localPathInside(folder(), raw);
    if (path) {
        if (!name) std::abort();
        const std::filesystem::path joined(*path);
        if (joined.parent_path() != std::filesystem::path(folder()) || joined.filename() != *name)
            std::abort();
    }
    return 0;
}
