// What a delete confirmation of the cloud screens says goes: the count and the first few
// names, each cut to a line's worth, so the teacher sees what a tap removes.
#pragma once

#include <string>
#include <vector>

namespace cloud_ui_parts {

// With `folders`, a sentence more says a folder goes with everything in it.
std::string deletionSummary(const std::vector<std::string>& names, bool folders = false);

}  // namespace cloud_ui_parts
