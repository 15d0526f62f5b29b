#include "Library/LibComm/TextMarks.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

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
constexpr char32_t kStandInOpen = 0x27E6;

bool IsHigh(char32_t unit) { return unit >= kHighFirst && unit < kLowFirst; }
bool IsLow(char32_t unit) { return unit >= kLowFirst && unit <= kLowLast; }

bool IsJoiner(char32_t c) { return c == 0x200C || c == 0x200D; }
bool IsVariationSelector(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}
bool IsJoining(char32_t c) { return IsJoiner(c) || IsVariationSelector(c); }

// The scripts whose letters a joiner joins or parts: Arabic, Syriac, N'Ko, the Indic scripts
// (conjuncts), Mongolian and the Arabic presentation forms.
bool JoinsLetters(char32_t c) {
    return (c >= 0x0620 && c <= 0x07FF) || (c >= 0x0860 && c <= 0x0DFF) ||
           (c >= 0x1800 && c <= 0x18AF) || (c >= 0xFB50 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFC);
}
bool Has(char32_t c, UProperty property) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), property);
}
int JoiningTypeOf(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE);
}
// Whether a letter joins the one after it, and the one before it, with nothing between.
bool JoinsForward(char32_t c) {
    const int type = JoiningTypeOf(c);
    return type == U_JT_DUAL_JOINING || type == U_JT_LEFT_JOINING || type == U_JT_JOIN_CAUSING;
}
bool JoinsBackward(char32_t c) {
    const int type = JoiningTypeOf(c);
    return type == U_JT_DUAL_JOINING || type == U_JT_RIGHT_JOINING || type == U_JT_JOIN_CAUSING;
}
bool IsVirama(char32_t c) { return u_getCombiningClass(static_cast<UChar32>(c)) == 9; }
bool EndsEmoji(char32_t c) {
    return Has(c, UCHAR_EXTENDED_PICTOGRAPHIC) || Has(c, UCHAR_EMOJI_MODIFIER) || c == 0xFE0F;
}

// Whether a joiner changes what is drawn: after a virama it asks for a half form or a shown
// virama; between two joining letters the non-joiner parts a pair that joins, and the joiner
// joins a pair where only one side would; inside an emoji sequence the joiner joins two emoji.
bool JoinerDraws(char32_t c, char32_t previous, char32_t next) {
    if (JoinsLetters(previous) && JoinsLetters(next) && !IsDisguisingMark(next)) {
        if (IsVirama(previous)) return true;
        const bool forward = JoinsForward(previous), backward = JoinsBackward(next);
        return c == 0x200C ? forward && backward : forward != backward;
    }
    return c == 0x200D && EndsEmoji(previous) && Has(next, UCHAR_EXTENDED_PICTOGRAPHIC);
}

// Whether a variation selector changes what is drawn: the emoji selector after a character
// shown as text by default, the text selector after one shown as emoji. No font the console
// draws with has the other sequences, so any other selector would only make two names differ
// unseen.
bool SelectorDraws(char32_t c, char32_t previous) {
    if (previous < 0x80 || !Has(previous, UCHAR_EMOJI)) return false;
    const bool emojiByDefault = Has(previous, UCHAR_EMOJI_PRESENTATION);
    return (c == 0xFE0F && !emojiByDefault) || (c == 0xFE0E && emojiByDefault);
}

bool JoiningShownAsItself(char32_t c, char32_t previous, char32_t next) {
    return IsJoiner(c) ? JoinerDraws(c, previous, next) : SelectorDraws(c, previous);
}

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

void AppendStandIn(std::string& out, char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    out.append("\u27E6").append(code).append("\u27E7");
}

// The peer's text as code points; a lone surrogate is flagged, to be shown as its stand-in.
struct CodePoint {
    char32_t value = 0;
    bool lone = false;
};

std::vector<CodePoint> CodePointsOf(std::span<const unsigned short> units) {
    std::vector<CodePoint> points;
    points.reserve(units.size());
    for (size_t at = 0; at < units.size() && units[at] != 0; ++at) {
        const char32_t unit = units[at];
        if (IsHigh(unit) && at + 1 < units.size() && IsLow(units[at + 1]))
            points.push_back({0x10000 + ((unit - kHighFirst) << 10) + (units[++at] - kLowFirst)});
        else
            points.push_back({unit, IsHigh(unit) || IsLow(unit)});
    }
    return points;
}

}  // namespace

std::string ShownText(std::span<const unsigned short> units, LineBreaks breaks) {
    const std::vector<CodePoint> points = CodePointsOf(units);
    std::string out;
    out.reserve(units.size());
    // The character before, when shown as itself; a joiner or selector depends on it.
    char32_t previous = 0;
    for (size_t at = 0; at < points.size(); ++at) {
        const CodePoint& point = points[at];
        const char32_t c = point.value;
        const char32_t next =
            at + 1 < points.size() && !points[at + 1].lone ? points[at + 1].value : 0;
        bool itself;
        if (point.lone || c == kStandInOpen)
            itself = false;
        else if (breaks == LineBreaks::kKept && IsLineBreak(c))
            itself = true;
        else if (IsJoining(c))
            itself = JoiningShownAsItself(c, previous, next);
        else
            itself = !IsDisguisingMark(c);
        if (itself)
            AppendUtf8(out, c);
        else
            AppendStandIn(out, c);
        previous = itself ? c : 0;
    }
    return out;
}

std::string Isolated(std::string_view shown) {
    return std::string("\u2068").append(shown).append("\u2069");
}

std::string OnOneLine(std::string_view shown) {
    std::string out;
    out.reserve(shown.size());
    for (const char c : shown) {
        if (IsLineBreak(static_cast<unsigned char>(c)))
            AppendStandIn(out, static_cast<unsigned char>(c));
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace textmarks
