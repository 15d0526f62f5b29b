// The rules for a name typed into the cloud disk's new-folder and rename dialogs: blanks off
// both ends, then the file-name check of the cloud utilities, and "." and ".." refused, since
// either would name a folder itself or its parent, not a new item. Pure; main thread (texts).
#pragma once

#include <optional>
#include <string>

namespace cloud_disk {

// Spaces and tabs removed from both ends; line breaks stay.
std::string trimmedName(const std::string& text);

// The tip for a name no item may take; nullopt when it may.
std::optional<std::string> nameRefusal(const std::string& name);

// The check while typing: only the file-name rule (a name may start with dots).
std::optional<std::string> typedNameRefusal(const std::string& text);

}  // namespace cloud_disk
