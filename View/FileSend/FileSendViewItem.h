// FileSendViewItem: one row of the file lists (the file-distribution page, a member's received
// files): what the row shows and, in customData, whatever its owner keeps with it. The cell
// only reads it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/Value.h"

class FileSendViewItem : public NSObject {
public:
    fnd::Ref<UIImage> icon;
    std::string name;     // first line, left
    std::string desc;     // second line, left
    std::string status;   // first line, right
    std::string date;     // second line, right: a date or a size
    bool showPg = false;  // progress bar and percent in place of `date`
    bool showDb = true;   // delete button shown
    bool resend = false;  // "send again" in place of `date`
    int32_t pgMax = 100;
    int32_t pgCount = 0;
    fnd::Array customData;  // laid out by the owner
};
