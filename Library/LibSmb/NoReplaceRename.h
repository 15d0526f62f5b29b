// Giving a local file or folder a new name in the same folder without ever replacing what is
// there. The kernel's no-replace rename is tried first; network and user-space file systems
// (NFS, FUSE, eCryptfs) refuse its flag, and then the item is linked under the new name and
// its old name removed, or, where hard links are refused too (folders, some file systems),
// it is renamed over a placeholder made exclusively under the new name for it.
// Pure functions over the file system; any thread.
#pragma once

#include <string>

namespace smb {

// False with errno set when the rename failed, with the item under its old name only; EEXIST
// when the new name is taken.
bool renameNoReplace(const std::string& from, const std::string& to);

// What a placeholder made for renaming the item named `fromName` holds.
std::string renamePlaceholderText(const std::string& fromName);

}  // namespace smb
