// Local files named after what a server or a login sent: each name is checked before it
// becomes one component of a local path, the joined path must stay inside its folder, and an
// item is renamed inside its own folder without ever replacing another.
// Pure functions over the file system; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace smb {

// One path component of Linux (NAME_MAX): a longer name could not be made anyway.
inline constexpr size_t kLocalNameCap = 255;

// The name as one local component: control characters become "_", and so does the mark of a
// name that looks like a download's partial file (which a sweep would take); an empty name,
// ".", "..", a name holding "/" or NUL, or one longer than the cap gives nullopt.
std::optional<std::string> sanitizeLocalName(const std::string& raw);

// folder "/" the sanitised name, when the target, with every link resolved, lies inside the
// folder (resolved alike); nullopt otherwise.
std::optional<std::string> localPathInside(const std::string& folder, const std::string& rawName);

// Renames the item at `path` to `newName` in the same folder, refusing an existing target;
// false (errno set) when the name is refused or the call fails. Nothing is copied, on
// file systems without the kernel's no-replace rename too.
bool renameInPlace(const std::string& path, const std::string& newName);

}  // namespace smb
