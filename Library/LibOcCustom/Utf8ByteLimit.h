// Shortening text to a number of UTF-8 bytes (and, for texts that travel as UTF-16, a number of
// UTF-16 units) without breaking what the reader sees as one character: whole code points, and
// a base character stays with its combining marks (and the rest of its grapheme cluster). Any
// thread.
#pragma once

#include <cstddef>
#include <string>

namespace oc {

// `text` with whole characters taken off its end until its UTF-8 form takes at most
// `maxBytes`; unchanged when it already fits.
std::string trimToUtf8Bytes(const std::string& text, size_t maxBytes);
// The same, until the text also takes at most `maxUnits` UTF-16 units.
std::string trimToUtf8BytesAndUtf16Units(const std::string& text, size_t maxBytes, size_t maxUnits);
// Whether `text` takes at most `maxBytes` of UTF-8 and `maxUnits` UTF-16 units.
bool fitsUtf8BytesAndUtf16Units(const std::string& text, size_t maxBytes, size_t maxUnits);

}  // namespace oc
