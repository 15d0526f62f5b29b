// Shortening text to a number of UTF-8 bytes without breaking what the reader sees as one
// character: whole code points, and a base character stays with its combining marks (and
// the rest of its grapheme cluster). Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace oc {

// `text` with whole characters taken off its end until its UTF-8 form takes at most
// `maxBytes`; unchanged when it already fits.
std::string trimToUtf8Bytes(const std::string& text, size_t maxBytes);

}  // namespace oc
