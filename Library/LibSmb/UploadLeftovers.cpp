#include "Library/LibSmb/UploadLeftovers.h"

#include <optional>

#include "Library/LibSmb/SmbUrl.h"
#include "Library/LibSmb/TransferNames.h"

namespace smb {

// While an upload writes, its file is open without sharing deletion and the server refuses to
// remove it; between its close and its rename it is not, so age alone must tell. The age is
// read on the server's clock only: the folder's modification time, which each create, rename
// and removal in it moves to the server's now, against the temporary's last write. A box's
// clock may be hours or years off the console's, so the console's clock is never compared.
// Between an upload's last write and its rename there are a close and a few requests, each
// bounded by the connection's timeout, so an hour is far more than any live upload takes. A
// leftover goes at the first listing once the folder changed an hour or more after it.
std::vector<fnd::Ref<QZSMBItem>> withoutUploadTemporaries(QZSMBManager& manager,
                                                          std::vector<fnd::Ref<QZSMBItem>> items,
                                                          const LiveUploads& own) {
    std::vector<fnd::Ref<QZSMBItem>> kept;
    std::optional<QZSMBItemStat> folder;
    bool asked = false;
    for (fnd::Ref<QZSMBItem>& item : items) {
        const std::string name = item->name();
        if (item->type() != QZSMBItem::kFile || !isUploadTemporaryName(name)) {
            kept.push_back(std::move(item));
            continue;
        }
        if (own.holds(name) || !item->stat()) continue;
        if (!asked) folder = manager.statAtPath(parentURL(item->path()));
        asked = true;
        if (folder && folder->lastModified - item->stat()->lastModified >= kLeftoverUploadAge)
            manager.deleteItemError(item.get(), nullptr);
    }
    return kept;
}

}  // namespace smb
