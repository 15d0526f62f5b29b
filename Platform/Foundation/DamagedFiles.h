// The console's own files that could not be read whole. Such a file is never written over:
// it is renamed aside to "<name>.damaged-<local date and time>" in its folder, said in the
// diagnostics as a warning, and held for the screen until the views take it; the reader goes
// on with what it could read and writes that under the usual name. Something that stands at a
// file's place and is no file the console can use (a directory, a FIFO) is kept aside the same
// way, said for what it is, and the file is made anew.
// Any thread.
#pragma once

#include <string>
#include <vector>

namespace fnd {

struct KeptDamagedFile {
    std::string path;      // where the file was
    std::string keptPath;  // where it is now
    std::string what;      // what the file holds, as the teacher knows it
    std::string found;     // what stood in the file's place instead ("a directory"); or empty
};

class DamagedFiles {
public:
    // Posted on the main queue, without an object, after each file kept aside.
    static constexpr const char* kKeptNotification = "DamagedFileKept";

    // Renames the file at path aside (a free name: ".2", ".3"... follow a taken one) and
    // reports it. The kept path; empty when the file could not be moved, and then it stays
    // where it is and the caller must write nothing at path.
    static std::string keepAside(const std::string& path, const std::string& what);
    // As keepAside, for `found` ("a directory", "a FIFO"...) standing where the file belongs;
    // the caller makes the file anew.
    static std::string keepAsideInTheWay(const std::string& path, const std::string& what,
                                         const std::string& found);

    // The files kept aside since the last call, oldest first; each is handed out once.
    static std::vector<KeptDamagedFile> take();
};

}  // namespace fnd
