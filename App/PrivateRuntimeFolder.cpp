#include "App/PrivateRuntimeFolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

PrivateRuntimeFolder::PrivateRuntimeFolder() {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given != nullptr && *given != '\0') return;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::string pattern = (base / "classroom-teacher-runtime.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;  // made 0700, as a runtime folder must be
    m_made = pattern;
    setenv("XDG_RUNTIME_DIR", m_made.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
    if (m_made.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(m_made, error);
}
