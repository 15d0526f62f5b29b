#include "Library/LibComm/TextMarks.h"

#include <cstdint>
#include <optional>

namespace textmarks {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One well-formed code point at `at` (shortest form, no surrogate, at most U+10FFFF) and its
// length; nothing when the bytes there are no UTF-8. `length` then covers the lead byte and
// the continuation bytes after it, so a broken sequence is replaced once.
std::optional<char32_t> Decode(std::string_view text, size_t at, size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = 1;
    if (lead < 0x80) return lead;
    size_t expected = 0;
    char32_t value = 0, lowest = 0;
    // The overlong leads C0 and C1 and the leads past U+10FFFF (F5..F7) still take their
    // continuation bytes along, to be refused below as one sequence.
    if (lead >= 0xC0 && lead <= 0xDF) {
        expected = 2, value = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        expected = 3, value = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        expected = 4, value = lead & 0x07, lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    while (length < expected && at + length < text.size() &&
           IsContinuation(static_cast<unsigned char>(text[at + length]))) {
        value = value << 6 | (static_cast<unsigned char>(text[at + length]) & 0x3F);
        ++length;
    }
    if (length < expected || value < lowest || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

}  // namespace

bool IsDisguisingMark(char32_t c) {
    if ((c < 0x20 && c != 0) || (c >= 0x7F && c <= 0x9F)) return true;
    switch (c) {
        case 0x061C:
        case 0x200B:
        case 0x200E:
        case 0x200F:
        case 0x2060:
        case 0xFEFF:
            return true;
        default:
            return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    }
}

std::string ReplaceDisguises(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    size_t length = 1;
    for (size_t at = 0; at < text.size(); at += length) {
        const std::optional<char32_t> c = Decode(text, at, length);
        if (!c || IsDisguisingMark(*c))
            out.push_back(replacement);
        else
            out.append(text.substr(at, length));
    }
    return out;
}

bool IsPlainText(std::string_view text) {
    size_t length = 1;
    for (size_t at = 0; at < text.size(); at += length) {
        const std::optional<char32_t> c = Decode(text, at, length);
        if (!c || IsDisguisingMark(*c)) return false;
    }
    return true;
}

}  // namespace textmarks
