// Stands in for the C library's renameat2, link, unlink, close and fsync in the test programs
// that link it, to play a file system without the no-replace rename (NFS, FUSE answer EINVAL
// to its flag) and one without hard links too, an unlink that fails, another program acting
// right after a file is closed, and to tell in which order a file was stored and named.
// Calls pass through unchanged unless a test sets the mode or arms a failure or a hook.
// Any thread.
#pragma once

#include <functional>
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

// The next unlink fails with `err` and removes nothing.
void failNextUnlink(int err);
// Runs `hook` right after the next close.
void afterNextClose(std::function<void()> hook);

// How many renameat2 calls with a flag were refused since the program started.
int refusedFlaggedRenames();

// The calls seen since the last clear, by name ("renameat2", "link", "fsync"), in order.
std::vector<std::string> callLog();
void clearCallLog();

}  // namespace smbtest
