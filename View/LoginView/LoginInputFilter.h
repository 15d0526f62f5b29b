// The keystroke and paste filter of the login screens' text fields: account and class names
// keep out the characters file names cannot hold, passwords keep out spaces, and every field
// stays within 31 UTF-8 bytes once trimmed. Pure functions; main thread (any thread is safe).
#pragma once

#include <string>

#include "Platform/Foundation/Geometry.h"

enum class LoginFieldKind { Name, Password };

// Bytes a trimmed name or password may take (the stored records leave room for a terminator).
inline constexpr size_t kLoginFieldMaxBytes = 31;

// True when replacing `range` (UTF-16 units) of `text` with `replacement` is allowed.
bool LoginFieldAcceptsEdit(LoginFieldKind kind, const std::string& text, NSRange range,
                           const std::string& replacement);
