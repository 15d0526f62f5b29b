// Deleting a folder of a share with everything in it, depth-first: the entries in listing
// order, each sub-folder's content before the sub-folder, the folder itself last. Entries are
// reached only through the paths the listing built (encoded, without "." and ".."), and an
// entry that is no direct child of the folder listed stops the deletion, so it never reaches
// above the folder it started in. The first failure stops at once (what is gone stays gone)
// and its error is the one handed back, the deepest point where the tree could not be removed.
// Blocking; runs on the thread that may use the manager (the browser's worker queue).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Library/LibSmb/QZSMBManager.h"

namespace smb {

// The two share calls a tree deletion makes; a listing that fails counts as empty.
struct TreeDeletionCalls {
    std::function<std::optional<std::vector<fnd::Ref<QZSMBItem>>>(const std::string& url)> list;
    std::function<bool(const QZSMBItem& item, fnd::Ref<NSError>* error)> remove;
};

// The calls of a manager.
TreeDeletionCalls managerCalls(QZSMBManager& manager);

// True when the folder and all it held are gone; else false with the failure's error.
bool deleteSmbDir(const QZSMBItem& folder, const TreeDeletionCalls& calls,
                  fnd::Ref<NSError>* error);

}  // namespace smb
