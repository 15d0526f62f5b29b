// Names as a server could send them: each one is refused or becomes one component that stays
// inside its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Library/LibSmb/LocalName.h"

namespace {

// A folder that is never made: nothing is written, and the containment check stays lexical.
const std::string kFolder = "/nonexistent-classroom-fuzz/download/t1";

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
    const auto path = smb::localPathInside(kFolder, raw);
    if (path) {
        if (!name) std::abort();
        const std::filesystem::path joined(*path);
        if (joined.parent_path() != std::filesystem::path(kFolder) || joined.filename() != *name)
            std::abort();
    }
    return 0;
}
