// FileBrowserItemNew: one entry of the file browser's current folder, as listed, and whether
// it is ticked. The file-distribution page measures a chosen folder into it.
// Main thread, or one queue at a time once handed over.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/Object.h"

class FileBrowserItemNew : public NSObject {
public:
    std::string name;  // within its folder
    std::string path;  // full path
    int64_t size = 0;  // as the file system reports the entry (a folder's own entry size)
    bool directory = false;
    bool checked = false;
    bool choosable = true;    // false: it may be opened but not ticked (it holds the console's)
    int32_t fileCount = 0;    // files it stands for
    int32_t folderCount = 0;  // folders it stands for
};
