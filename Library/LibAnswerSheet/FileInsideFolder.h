// Where a received file really is: the cast writes into a folder of ours, and only a regular
// file that lies below it once every link and ".." is resolved may be moved out of it.
// Plain function; any thread.
#pragma once

#include <optional>
#include <string>

// The resolved path of the regular file (not a link) at `path` when it lies below `folder`
// component by component after both are made canonical; nothing otherwise.
std::optional<std::string> ResolveFileInsideFolder(const std::string& path,
                                                   const std::string& folder);
