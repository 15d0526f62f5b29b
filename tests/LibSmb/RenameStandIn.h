// Stands in for the C library's renameat2, rename, link, unlink, close, fsync and fdatasync in the
// test programs that link it, to play a file system without the no-replace rename (NFS, FUSE answer
// EINVAL to its flag) and one without hard links too, an unlink that fails, another program acting
// right after a file is closed, and to tell in which order a file was stored and named.
// Calls pass through unchanged unless a test sets the mode or arms a failure or a hook.
// Any thread.
#pragma once

#include <sys/types.h>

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

// A call seen: its name ("renameat2", "rename", "link", "fsync", "fdatasync") and the file it was
// about (the one synced, or the one being named), by device and inode; 0 and 0 when it was not
// there.
struct Call {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};
// The calls seen since the last clear, in order.
std::vector<Call> callLog();
void clearCallLog();

}  // namespace smbtest
