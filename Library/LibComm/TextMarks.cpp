#include "Library/LibComm/TextMarks.h"

#include <cstdint>
#include <cstdio>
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
        case 0x00AD:
        case 0x034F:
        case 0x061C:
        case 0x200B:
        case 0x200E:
        case 0x200F:
        case 0x2028:
        case 0x2029:
        case 0x3164:
        case 0xFEFF:
        case 0xFFA0:
            return true;
        default:
            return (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5) ||
                   (c >= 0x180B && c <= 0x180F) || (c >= 0x202A && c <= 0x202E) ||
                   (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) ||
                   (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0x1D173 && c <= 0x1D17A) ||
                   (c >= 0xE0000 && c <= 0xE0FFF);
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

namespace {

constexpr char32_t kHighFirst = 0xD800, kLowFirst = 0xDC00, kLowLast = 0xDFFF;

bool IsHigh(char32_t unit) { return unit >= kHighFirst && unit < kLowFirst; }
bool IsLow(char32_t unit) { return unit >= kLowFirst && unit <= kLowLast; }

// Joiners and variation selectors: visible in what they join, nothing after Latin letters.
bool IsJoining(char32_t c) {
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}
// Below U+0600 (Latin, Greek, Cyrillic, Hebrew) no script shapes with them.
constexpr char32_t kFirstJoiningScript = 0x0600;

bool IsLineBreak(char32_t c) { return c == '\n' || c == '\r' || c == '\t'; }

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool ShownAsItself(char32_t c, char32_t previous, LineBreaks breaks) {
    if (breaks == LineBreaks::kKept && IsLineBreak(c)) return true;
    if (IsJoining(c)) return previous >= kFirstJoiningScript;
    return !IsDisguisingMark(c);
}

void AppendStandIn(std::string& out, char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    out.append("\u27E6").append(code).append("\u27E7");
}

}  // namespace

std::string ShownText(std::span<const unsigned short> units, LineBreaks breaks) {
    std::string out;
    out.reserve(units.size());
    // The last character shown as itself; a joiner needs one of a joining script before it.
    char32_t previous = 0;
    for (size_t at = 0; at < units.size() && units[at] != 0; ++at) {
        char32_t c = units[at];
        bool lone = false;
        if (IsHigh(c) && at + 1 < units.size() && IsLow(units[at + 1])) {
            c = 0x10000 + ((c - kHighFirst) << 10) + (units[++at] - kLowFirst);
        } else if (IsHigh(c) || IsLow(c)) {
            lone = true;
        }
        if (!lone && ShownAsItself(c, previous, breaks)) {
            AppendUtf8(out, c);
            if (!IsJoining(c)) previous = c;
        } else {
            AppendStandIn(out, c);
            previous = 0;
        }
    }
    return out;
}

}  // namespace textmarks
