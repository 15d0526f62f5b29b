// Cutting a student's name to a width so that it never reads like another name shown beside it:
// the cut keeps what tells the name apart. Main thread (it measures text).
#pragma once

#include <span>
#include <string>

#include "Platform/Foundation/Geometry.h"

class UIFont;

namespace oc {

// `name` as it fits `width` in `font`: whole when it fits; else its beginning, "…" and its end,
// chosen so that none of `others`, whole or cut in any way, reads the same. A grapheme cluster
// is kept whole or not at all. A stand-in ("⟦U+200F⟧") is kept whole, dropped whole, or cut
// inside its own brackets ("⟦…0F⟧"); it loses a bracket only where nothing else keeps the name
// apart, and a cut never pairs its "⟦" with a "⟧" not its own, so typed brackets never read as a
// stand-in. Where no cut keeps every name apart, the name is cut in its middle.
std::string cutNameApart(const std::string& name, std::span<const std::string> others,
                         const UIFont* font, CGFloat width);

}  // namespace oc
