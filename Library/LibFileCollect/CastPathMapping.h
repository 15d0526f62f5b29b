// Confinement of received paths: a record's relative path, as any host on the group may
// write it, becomes a path below the receiver's save folder or is refused. Separators '\'
// become '/', leading ones are stripped and doubled ones collapsed; "..", NUL and paths that
// would pass through a symbolic link are refused. Plain functions; any thread.
#pragma once

#include <string>

enum class CastPathRefusal { kNone, kEmpty, kParent, kNul, kTooLong, kThroughLink };

// folder may be empty (the current folder); fullPath is folder, one '/', then the clean name.
CastPathRefusal MapCastPath(const std::string& folder, const std::string& wireName,
                            std::string& fullPath);

// True when no component of fullPath below folder exists as a symbolic link (the last one
// included), so creating or opening it stays inside folder.
bool StaysInsideFolder(const std::string& folder, const std::string& fullPath);
