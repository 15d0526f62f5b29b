#include "View/Cloud/DeletionSummary.h"

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Foundation/String.h"

namespace cloud_ui_parts {

namespace {
std::string namesSummary(const std::vector<std::string>& names) {
    constexpr size_t kNamesShown = 3;
    constexpr size_t kNameLength = 40;
    std::string listed;
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        std::string name = names[i];
        if (fnd::utf16Length(name) > kNameLength)
            name = fnd::substringWithRange(name, NSMakeRange(0, kNameLength - 1)) + "\u2026";
        listed += (i ? ", \"" : "\"") + name + "\"";
    }
    if (names.size() == 1)
        return fnd::stringWithFormat(CommonUtils::cirraneText("deleteOneItem"), listed);
    if (names.size() <= kNamesShown)
        return fnd::stringWithFormat(CommonUtils::cirraneText("deleteItems"), names.size(), listed);
    return fnd::stringWithFormat(CommonUtils::cirraneText("deleteItemsAndMore"), names.size(),
                                 listed, names.size() - kNamesShown);
}
}  // namespace

std::string deletionSummary(const std::vector<std::string>& names, bool folders) {
    const std::string summary = namesSummary(names);
    return folders ? summary + " " + CommonUtils::cirraneText("deleteFolderContents") : summary;
}

}  // namespace cloud_ui_parts
