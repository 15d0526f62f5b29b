// Placing a finished file under its name without ever replacing what is there: the kernel's
// no-replace rename, or on file systems that refuse its flag a hard link and the old name
// removed. Any thread.
#pragma once

#include <string>

namespace placing {

// False with errno set when nothing was placed; EEXIST when `to` is taken.
bool RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace placing
