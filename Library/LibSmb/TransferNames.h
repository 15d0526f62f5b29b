// The hidden names a transfer writes under until it is complete, made and recognised: a
// download's partial file beside its local target, an upload's temporary file beside its
// target on the share. Each is "." + the target's name (cut to fit one component, never inside
// a UTF-8 character) + a mark + a random suffix. The download's mark uses only characters every
// home folder's file system takes; no character a local file system takes is kept off a share,
// so a share's file of that look is given another name locally (notAPartialDownloadName), and
// no downloaded or renamed file is ever taken for a partial one.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace smb {

// The partial file's name for a download named `name`; the suffix is 6 letters or digits.
std::string partialDownloadName(const std::string& name, const std::string& suffix);
// Also the names consoles before made (a ':' in place of the mark's '~').
bool isPartialDownloadName(const std::string& name);
// The download's name a partial file stands for (only its start when it was cut).
std::string partialDownloadTarget(const std::string& partialName);
// A name of a partial file's look with its mark broken by a '_'; any other name as it is.
std::string notAPartialDownloadName(const std::string& name);

// The temporary file's name for an upload named `name`; the suffix is 8 upper-case hex digits.
std::string uploadTemporaryName(const std::string& name, const std::string& suffix);
bool isUploadTemporaryName(const std::string& name);

inline constexpr size_t kPartialSuffixSize = 6;
inline constexpr size_t kUploadSuffixSize = 8;

}  // namespace smb
