// The listing's sweep of upload temporaries: every one is taken out of the list; the server
// is asked to remove only those no live upload can own (UploadLeftovers.cpp says how that is
// told). Worker thread of the manager's session.
#pragma once

#include <vector>

#include "Library/LibSmb/LiveUploads.h"
#include "Library/LibSmb/QZSMBManager.h"

namespace smb {

// An upload writes its temporary at least this long before it is left over (seconds).
inline constexpr int64_t kLeftoverUploadAge = 60 * 60;

std::vector<fnd::Ref<QZSMBItem>> withoutUploadTemporaries(
    QZSMBManager& manager, std::vector<fnd::Ref<QZSMBItem>> items,
    const LiveUploads& own = LiveUploads::process());

}  // namespace smb
