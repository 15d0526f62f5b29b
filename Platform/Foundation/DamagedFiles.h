// The console's own files that could not be read whole. Such a file is never written over:
// it is renamed aside to "<name>.damaged-<local date and time>" in its folder, said in the
// diagnostics as a warning, and held for the screen until the views take it; the reader goes
// on with what it could read and writes that under the usual name.
// Any thread.
#pragma once

#include <string>
#include <vector>

namespace fnd {

struct KeptDamagedFile {
    std::string path;      // where the file was
    std::string keptPath;  // where it is now
    std::string what;      // what the file holds, as the teacher knows it
};

class DamagedFiles {
public:
    // Posted on the main queue, without an object, after each file kept aside.
    static constexpr const char* kKeptNotification = "DamagedFileKept";

    // Renames the file at path aside (a free name: ".2", ".3"... follow a taken one) and
    // reports it. The kept path; empty when the file could not be moved, and then it stays
    // where it is and the caller must write nothing at path.
    static std::string keepAside(const std::string& path, const std::string& what);

    // The files kept aside since the last call, oldest first; each is handed out once.
    static std::vector<KeptDamagedFile> take();
};

}  // namespace fnd
