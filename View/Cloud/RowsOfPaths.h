// Where a ticked list's items are in a new listing, by path: one pass over the listing and one
// look-up a path, so a list of thousands with every row ticked is mapped again without holding
// the window. Pure; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The rows of `paths` that are still listed, in the order of `paths`; `pathOfRow` is asked
// once for each of the `rowCount` rows, and only when there is a path to find.
std::vector<int64_t> rowsOfPaths(
    const std::vector<std::string>& paths, int64_t rowCount,
    const std::function<std::optional<std::string>(int64_t)>& pathOfRow);
