// Finds a program the tests, the demo and the sandbox start, whatever the caller's PATH: an
// ordinary user's login PATH lacks /usr/sbin and /sbin, where Debian puts daemons such as smbd.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace sandbox {

// The program's absolute path: the first executable of that name on $PATH, then in the system
// folders; "" when there is none.
inline std::string FindSystemProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder.front() != '/') continue;  // a relative entry is no place
        const std::string candidate = folder + "/" + std::string(name);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace sandbox
