// The website dialog's two input rules as plain functions, so their tables run without a
// window: the URL pattern the box takes for a list entry, and the byte limit of both fields.
// Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace website_input {

// A field holding this many UTF-8 bytes or more takes deletions only.
inline constexpr size_t kFieldByteLimit = 256;

// The matcher recurses once per character, so a longer text (a paste may take a field past the
// byte limit) is refused before it could exhaust the stack; no site address comes near it.
inline constexpr size_t kMaxCheckedUrlBytes = 1024;

// The text is, as a whole and case-sensitively, a host name ending in a label of 2 to 4
// letters, with an optional lower-case "http://", "https://" or "ftp://" before it, an
// optional port and an optional path.
bool isWebsiteUrl(const std::string& text);

// Whether a field holding `current` takes a change that puts `replacement` in: below the limit
// any change, at or above it only a deletion (an empty replacement). One paste may still take
// the text past the limit; nothing is cut.
bool acceptsFieldChange(const std::string& current, const std::string& replacement);

}  // namespace website_input
