// The views' lookups of user-visible texts: the default string table and the "oem" table of
// the main bundle, where a missing key shows the key itself. A text used as a format is filled
// only through fnd::stringWithFormat, so names from students or the box stay arguments and a
// format never reads past them. Any thread.
#pragma once

#include <string>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/String.h"

namespace oc {

inline std::string localizedText(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKeyValueTable(key, "", "");
}

inline std::string oemText(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKeyValueTable(key, "", "oem");
}

// The default table's text of `key` filled with `args`.
template <class... A>
std::string localizedFormat(const std::string& key, const A&... args) {
    return fnd::stringWithFormat(localizedText(key), args...);
}

}  // namespace oc
