// Stands in for the C library's renameat2, link and fsync in the test programs that link it,
// to play a file system without the no-replace rename (NFS, FUSE answer EINVAL to its flag)
// and one without hard links too, and to tell in which order a file was stored and named.
// Calls pass through unchanged unless a test sets the mode. Any thread.
#pragma once

#include <string>
#include <vector>

namespace smbtest {

enum class RenameSupport {
    Full,           // the real calls
    NoFlag,         // renameat2 with flags: EINVAL
    NoFlagNoLinks,  // and link: EPERM
};

// Sets the mode for the scope, restoring the full calls after.
class RenameSupportScope {
public:
    explicit RenameSupportScope(RenameSupport support);
    ~RenameSupportScope();
    RenameSupportScope(const RenameSupportScope&) = delete;
    RenameSupportScope& operator=(const RenameSupportScope&) = delete;
};

// How many renameat2 calls with a flag were refused since the program started.
int refusedFlaggedRenames();

// The calls seen since the last clear, by name ("renameat2", "link", "fsync"), in order.
std::vector<std::string> callLog();
void clearCallLog();

}  // namespace smbtest
