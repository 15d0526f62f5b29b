// Measuring a folder chosen for distribution: the sizes of every file below it and the
// numbers of files and folders. Links are counted as files and never followed (a link to a
// parent folder would walk without end). Runs on the page's serial queue; the stop flag may
// be set from any thread and is polled at every entry.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "View/FileSend/FileBrowserItemNew.h"

// Adds to `item` (which starts with the folder's own entry size, 0 files and 1 folder) what
// lies below `path`. `onTenthFile` is called with the item whenever its file count reaches a
// multiple of ten. Returns at once when `stop` is set or the path does not exist.
void calcFileContent(FileBrowserItemNew& item, const std::string& path,
                     const std::atomic<bool>& stop,
                     const std::function<void(const FileBrowserItemNew&)>& onTenthFile);
