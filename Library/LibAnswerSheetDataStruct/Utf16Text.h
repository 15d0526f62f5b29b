// The UTF-8 <-> UTF-16LE text conversions of the answer-sheet stream, over the shared lenient
// converter. Any thread; keeps nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace utf16text {

// Number of bytes of the text before its first zero byte: what the stream treats as the text.
size_t Utf8Length(const std::string& text);

// Writes the first `count` bytes of the text as UTF-16LE units into `area` (room for
// `units` units, zero-filled by the caller). Conversion stops early at ill-formed UTF-8 or a
// full area, keeping what was converted.
void WriteUtf16LE(const std::string& text, size_t count, std::span<uint8_t> area);

// The UTF-8 text of a UTF-16LE payload, up to its first zero unit or its end; an odd last
// byte is not part of any unit.
std::string ReadUtf16LE(std::span<const uint8_t> payload);

}  // namespace utf16text
