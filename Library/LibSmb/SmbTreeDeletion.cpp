#include "Library/LibSmb/SmbTreeDeletion.h"

#include <cerrno>
#include <string>
#include <utility>

#include "Library/LibComm/Log.h"
#include "Library/LibSmb/SmbError.h"
#include "Library/LibSmb/SmbUrl.h"

namespace smb {

namespace {

constexpr unsigned kTreeLogModule = 9;  // the cloud-box client and its SMB layer

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// One folder on the way down: its entries and the next one to visit.
struct Level {
    fnd::Ref<QZSMBItem> folder;
    std::vector<fnd::Ref<QZSMBItem>> entries;
    size_t next = 0;
};

Level enter(const QZSMBItem& folder, const TreeDeletionCalls& calls) {
    auto copy = fnd::make<QZSMBItem>();
    copy->copyFromItem(folder);
    return Level{copy, calls.list(folder.path()).value_or(std::vector<fnd::Ref<QZSMBItem>>{})};
}

}  // namespace

TreeDeletionCalls managerCalls(QZSMBManager& manager) {
    return TreeDeletionCalls{
        [&manager](const std::string& url) { return manager.openSMBDirectoryError(url, nullptr); },
        [&manager](const QZSMBItem& item, fnd::Ref<NSError>* error) {
            return manager.deleteItemError(&item, error);
        }};
}

// Iterative, so a deep tree costs heap, not stack.
bool deleteSmbDir(const QZSMBItem& folder, const TreeDeletionCalls& calls,
                  fnd::Ref<NSError>* error) {
    std::vector<Level> path;
    path.push_back(enter(folder, calls));
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.entries.size()) {
            const fnd::Ref<QZSMBItem> done = level.folder;
            path.pop_back();
            const bool removed = calls.remove(*done, error);
            ORV_LOG(removed ? 3 : 1, kTreeLogModule, "delete folder %s: %s", done->path().c_str(),
                    removed ? "done" : "failed");
            if (!removed) return false;
            continue;
        }
        const fnd::Ref<QZSMBItem> entry = level.entries[level.next++];
        if (parentURL(entry->path()) != withoutTrailingSlash(level.folder->path())) {
            fnd::setError(error,
                          makeError(QZSMBErrorInvalidPath, "Unable unlink file:%@ (errno:%d)",
                                    entry->path(), EINVAL));
            return false;
        }
        if (entry->isDirectory()) {
            path.push_back(enter(*entry, calls));
            continue;
        }
        if (!calls.remove(*entry, error)) return false;
    }
    return true;
}

}  // namespace smb
