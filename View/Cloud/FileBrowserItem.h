// FileBrowserItem: one file or folder of the device's local download folder, as the local
// transfer folders list it and the file rows show it. A fresh item is a file of size 0 that
// cannot be read, with no name, path or date. `checked` is kept for the record; the screens
// keep their selection in their own lists of row numbers. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Object.h"

class FileBrowserItem : public NSObject {
public:
    bool directory = false;
    bool checked = false;
    bool canRead = false;
    int32_t fileCount = 0;    // 1 for a file
    int32_t folderCount = 0;  // 1 for a folder
    std::optional<std::string> name;
    std::optional<std::string> path;
    std::optional<NSDate> ModificationDate;
    int64_t size = 0;  // bytes; 0 for a folder or an unreadable size
};
