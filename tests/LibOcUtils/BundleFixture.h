// A bundle folder of the test's own, filled file by file; the test root holds it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Foundation/Bundle.h"

namespace oc::test {

// Writes `text` to `root`/`relative`, making its folders.
inline std::string writeFile(const std::string& root, const std::string& relative,
                             const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// A property-list dictionary document around `body`.
inline std::string plistDict(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

}  // namespace oc::test
