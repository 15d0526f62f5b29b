// Where an upload is written while it runs and where it lands. An upload is known by its
// mapped path, announced size and time; its partial file lies beside the mapped path under a
// hidden name made of a hash of the file name and one of the whole identity, so a resume finds
// only its own partial and another upload of the same name finds the partials to clear away.
// A finished upload is placed without ever replacing a file. Media server's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace mmupload {

struct UploadIdentity {
    std::string path;   // the mapped path, normalised
    uint64_t size = 0;  // as announced
    uint64_t time = 0;  // as announced
};

// How many numbered names ("name (2).ext" up to this) are tried before a placing fails.
constexpr int kMaxNumberedNames = 1000;

std::string PartialPath(const UploadIdentity& upload);

// Removes the partials of the same mapped path except `keep` and those named in `open`.
void RemoveOtherPartials(const UploadIdentity& upload, const std::string& keep,
                         const std::set<std::string>& open);

// "dir/name.ext" numbered n: "dir/name (n).ext"; a name without an extension gets " (n)"; a
// name that would pass NAME_MAX loses the end of its stem, cut between characters.
std::string NumberedName(const std::string& path, int n);

// Whether the file system can take the last component of `path` as a name (its folder's
// limit, else NAME_MAX).
bool FitsFileSystem(const std::string& path);

// Removes every partial below `folder` (links not followed) but those named in `open`: what
// uploads cut by an end of the connection or of the program left behind.
void RemoveLeftPartials(const std::string& folder, const std::set<std::string>& open);

// Moves the partial under `wanted`, or under the first free numbered name: the path it took,
// or nothing when it could not be placed (the partial then stays).
std::optional<std::string> Place(const std::string& partial, const std::string& wanted);

}  // namespace mmupload
