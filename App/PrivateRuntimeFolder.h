// PrivateRuntimeFolder: without $XDG_RUNTIME_DIR, Qt makes a runtime folder in the temp folder
// that outlives the console ($TMPDIR/runtime-<user>). The console makes its own instead, names
// it in the environment before any thread starts, and removes it when main returns.
#pragma once

#include <string>

class PrivateRuntimeFolder {
public:
    // Makes and names the folder when the environment names none; main thread, first thing.
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string m_made;  // empty when the environment had one, or none could be made
};
