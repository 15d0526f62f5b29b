// The answer editors' length limits, counted in UTF-16 units as the platform's ranges are.
#pragma once

#include <cstddef>
#include <string>

#include "Platform/Foundation/Geometry.h"

namespace answersheet {

// A blank of a completion answer holds fewer than this; an essay fewer than kEssayLimit.
inline constexpr size_t kBlankLimit = 1024;
inline constexpr size_t kEssayLimit = 10240;

// Whether replacing `range` of `text` with `replacement` is allowed: the range must end within
// the text and the result must stay shorter than `limit`.
bool editFits(const std::string& text, NSRange range, const std::string& replacement, size_t limit);

}  // namespace answersheet
