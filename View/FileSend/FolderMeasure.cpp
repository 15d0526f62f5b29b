#include "View/FileSend/FolderMeasure.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
int64_t entrySize(const fs::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_symlink(ec) && entry.is_regular_file(ec)) {
        const auto size = entry.file_size(ec);
        return ec ? 0 : static_cast<int64_t>(size);
    }
    return 0;  // links, devices and the like carry no file bytes of their own here
}
}  // namespace

void calcFileContent(FileBrowserItemNew& item, const std::string& path,
                     const std::atomic<bool>& stop,
                     const std::function<void(const FileBrowserItemNew&)>& onTenthFile) {
    std::error_code ec;
    if (stop || !fs::exists(fs::symlink_status(path, ec))) return;
    // An iterator rather than recursion: a deep tree cannot run the queue out of stack, and
    // by default it does not descend through links.
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    for (fs::recursive_directory_iterator end; !ec && it != end && !stop; it.increment(ec)) {
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind)) {
            ++item.folderCount;
            continue;
        }
        ++item.fileCount;
        item.size += entrySize(*it);
        if (item.fileCount % 10 == 0 && onTenthFile) onTenthFile(item);
    }
}
