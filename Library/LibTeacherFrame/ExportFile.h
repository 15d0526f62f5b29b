// A file the teacher exports (a roll call, say) written where she chose: its bytes go to a
// temporary file beside it that is flushed and then renamed into place, so a failed write
// leaves whatever was there whole. An existing file is replaced only when she agreed to it, and
// only a plain file: a link is never followed or replaced, nor a folder. Free function; any
// thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

enum class ExistingFile { kKeep, kReplace };
enum class ExportOutcome {
    kWritten,
    kExists,    // kKeep, and a file of that name is there (now or by the time of the rename)
    kNotAFile,  // a link, a folder or another kind of entry holds the name
    kFailed,    // the temporary could not be made, written or renamed
};

ExportOutcome WriteExportFile(const std::string& path, std::span<const uint8_t> bytes,
                              ExistingFile existing, mode_t mode);
