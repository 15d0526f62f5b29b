// The partial file a download writes into: made exclusively beside its target under a hidden
// name (smb::partialDownloadName) with the process's umask applied, and locked (flock) for as
// long as it is open, so a partial file nobody holds is what a crash left. Those are removed
// by removeUnheldPartialDownloads; a download whose file was removed before it took its lock
// makes another.
// Any thread.
#pragma once

#include <optional>
#include <string>

namespace smb {

struct PartialDownloadFile {
    int fd = -1;  // open for writing and locked; the caller closes it
    std::string path;
};

// Beside `target` (an absolute path); nullopt with errno set when none can be made.
std::optional<PartialDownloadFile> createPartialDownloadFile(const std::string& target);

// Removes the partial files in `folder` that no open download holds, each with the placeholder
// of its rename where a crash left one under its target's name; how many partial files went.
int removeUnheldPartialDownloads(const std::string& folder);

}  // namespace smb
