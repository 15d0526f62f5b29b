// Cutting a student's name to a width so that it never reads like another name shown beside it:
// the cut keeps what tells the name apart. Main thread (it measures text).
#pragma once

#include <span>
#include <string>

#include "Platform/Foundation/Geometry.h"

class UIFont;

namespace oc {

// `name` as it fits `width` in `font`: whole when it fits; else its beginning, "…" and its end,
// keeping, for each of `others`, the first character from the front or from the back where the
// two differ. A grapheme cluster or a stand-in ("⟦U+200F⟧") is kept whole or not at all, so a
// cut never makes typed brackets look like a stand-in. Where no cut keeps every difference, the
// name is cut in its middle.
std::string cutNameApart(const std::string& name, std::span<const std::string> others,
                         const UIFont* font, CGFloat width);

}  // namespace oc
