// File-system steps of the browser requests: making a directory tree and deleting one file.
// Called on the media server's thread with paths already checked by PathConfinement.
#pragma once

#include <string>

namespace mmfiles {

// True when path is (or has been made) a writable directory, parents included.
bool CreateDirectoryTree(const std::string& path);

// Removes a plain file: 0 when done or when path is missing or a directory (nothing removed),
// -1 when the removal failed.
int DeleteFile(const std::string& path);

}  // namespace mmfiles
