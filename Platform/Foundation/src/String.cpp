#include "Platform/Foundation/String.h"

#include <algorithm>
#include <cstdio>

namespace fnd {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i]; advances i; invalid sequences give U+FFFD and skip one byte.
char32_t decodeOne(std::string_view s, size_t& i) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t need;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        need = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (need > s.size() - i - 1) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += need + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t foldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1 capitals
    return c;
}

std::string argText(const FormatArg& a) {
    if (auto* s = std::get_if<std::string>(&a.v)) return *s;
    if (auto* o = std::get_if<const NSObject*>(&a.v)) return *o ? (*o)->description() : "(null)";
    if (auto* i = std::get_if<int64_t>(&a.v)) return std::to_string(*i);
    if (auto* u = std::get_if<uint64_t>(&a.v)) return std::to_string(*u);
    if (auto* d = std::get_if<double>(&a.v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", *d);
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", std::get<const void*>(a.v));
    return buf;
}

int64_t argInt(const FormatArg& a) {
    if (auto* i = std::get_if<int64_t>(&a.v)) return *i;
    if (auto* u = std::get_if<uint64_t>(&a.v)) return static_cast<int64_t>(*u);
    if (auto* d = std::get_if<double>(&a.v)) return static_cast<int64_t>(*d);
    return 0;
}

double argDouble(const FormatArg& a) {
    if (auto* d = std::get_if<double>(&a.v)) return *d;
    if (auto* i = std::get_if<int64_t>(&a.v)) return static_cast<double>(*i);
    if (auto* u = std::get_if<uint64_t>(&a.v)) return static_cast<double>(*u);
    return 0;
}

}  // namespace

std::string formatWithArgs(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        // Collect flags, width and precision; length modifiers are dropped (arguments carry
        // their own width).
        size_t j = i + 1;
        std::string spec = "%";
        while (j < fmt.size() && std::string_view("-+ #0").find(fmt[j]) != std::string_view::npos)
            spec += fmt[j++];
        while (j < fmt.size() && ((fmt[j] >= '0' && fmt[j] <= '9') || fmt[j] == '.'))
            spec += fmt[j++];
        while (j < fmt.size() && std::string_view("hlqLzjt").find(fmt[j]) != std::string_view::npos)
            ++j;
        if (j >= fmt.size()) {
            out.append(fmt.substr(i));
            break;
        }
        const char conv = fmt[j];
        i = j;
        if (conv == '%') {
            out += '%';
            continue;
        }
        const FormatArg* arg = next < args.size() ? &args[next++] : nullptr;
        if (!arg) continue;
        char buf[512];
        switch (conv) {
            case '@':
            case 's': {
                spec += 's';
                const std::string text = argText(*arg);
                std::snprintf(buf, sizeof buf, spec.c_str(), text.c_str());
                out += text.size() < sizeof buf - 1 ? std::string(buf) : text;
                break;
            }
            case 'd':
            case 'i':
                spec += "lld";
                std::snprintf(buf, sizeof buf, spec.c_str(), static_cast<long long>(argInt(*arg)));
                out += buf;
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                spec += "ll";
                spec += conv;
                std::snprintf(buf, sizeof buf, spec.c_str(),
                              static_cast<unsigned long long>(argInt(*arg)));
                out += buf;
                break;
            case 'c':
                appendUtf8(out, static_cast<char32_t>(argInt(*arg)));
                break;
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'e':
            case 'E':
                spec += conv;
                std::snprintf(buf, sizeof buf, spec.c_str(), argDouble(*arg));
                out += buf;
                break;
            case 'p':
                out += argText(*arg);
                break;
            default:
                out += spec + conv;
                break;
        }
    }
    return out;
}

bool isValidUTF8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const char32_t cp = decodeOne(s, i);
        // decodeOne answers U+FFFD for bad input; a real U+FFFD takes three bytes.
        if (cp == kReplacement && i - at != 3) return false;
    }
    return true;
}

std::u16string toUTF16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = decodeOne(s, i);
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUTF16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            appendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

size_t utf16Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) n += decodeOne(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

namespace {
std::pair<size_t, size_t> clampRange(size_t length, NSRange r) {
    const size_t loc = std::min<size_t>(r.location, length);
    const size_t len = std::min<size_t>(r.length, length - loc);
    return {loc, len};
}
}  // namespace

std::string substringWithRange(std::string_view s, NSRange range) {
    const std::u16string u = toUTF16(s);
    const auto [loc, len] = clampRange(u.size(), range);
    return fromUTF16(std::u16string_view(u).substr(loc, len));
}

std::string replaceCharactersInRange(std::string_view s, NSRange range, std::string_view with) {
    std::u16string u = toUTF16(s);
    const auto [loc, len] = clampRange(u.size(), range);
    u.replace(loc, len, toUTF16(with));
    return fromUTF16(u);
}

std::string trimWhitespaceAndNewlines(std::string_view s) {
    const std::string_view ws = " \t\n\r\v\f";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

NSComparisonResult localizedCompare(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = foldCase(decodeOne(a, i));
        const char32_t cb = foldCase(decodeOne(b, j));
        if (ca != cb) return ca < cb ? NSOrderedAscending : NSOrderedDescending;
    }
    if (i < a.size()) return NSOrderedDescending;
    if (j < b.size()) return NSOrderedAscending;
    const int c = a.compare(b);
    return c < 0 ? NSOrderedAscending : (c > 0 ? NSOrderedDescending : NSOrderedSame);
}

bool hasPrefix(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool hasSuffix(std::string_view s, std::string_view x) {
    return s.size() >= x.size() && s.substr(s.size() - x.size()) == x;
}

}  // namespace fnd
