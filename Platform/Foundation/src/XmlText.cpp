#include "Platform/Foundation/XmlText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace fnd {
namespace {

// Longest UTF-8 character the parser steps over, less its first byte.
constexpr size_t kParserOverrun = 3;

// Whether the parser starts an element here: a letter, '_' or any byte of a multi-byte
// character.
bool StartsElementName(std::string_view text, size_t at) {
    if (at >= text.size()) return false;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    return c >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Position just after the first terminator at or after from, or the text's end.
size_t After(std::string_view text, size_t from, const char* terminator) {
    const size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? text.size() : found + std::strlen(terminator);
}

// Bytes the parser takes as one character in UTF-8 mode, judged by the first byte alone.
size_t CharacterLength(char first) {
    const unsigned char c = static_cast<unsigned char>(first);
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 1;
}

bool IsXmlSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool StartsWithNoCase(std::string_view text, size_t at, const char* word) {
    for (size_t k = 0; word[k]; ++k, ++at) {
        if (at >= text.size() || std::tolower(static_cast<unsigned char>(text[at])) != word[k]) {
            return false;
        }
    }
    return true;
}

// Position just after an attribute value starting at i, quoted or not; the text's end where
// the parser would stop with an error.
size_t AfterValue(std::string_view text, size_t i) {
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        // A quoted value is read a character at a time, so a quote may hide in one.
        const char quote = text[i];
        for (++i; i < text.size() && text[i] != quote;) i += CharacterLength(text[i]);
        return i < text.size() ? i + 1 : text.size();
    }
    for (; i < text.size() && !IsXmlSpace(text[i]) && text[i] != '/' && text[i] != '>'; ++i) {
        if (text[i] == '"' || text[i] == '\'') return text.size();
    }
    return i;
}

// Position just after the '>' that ends the tag opened at from, npos when none does; sets
// selfClosing for "/>".
size_t AfterTag(std::string_view text, size_t from, bool& selfClosing) {
    selfClosing = false;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '>') {
            selfClosing = i > from && text[i - 1] == '/';
            return i + 1;
        }
        if (text[i] == '=') {
            size_t value = i + 1;
            while (value < text.size() && IsXmlSpace(text[value])) ++value;
            i = AfterValue(text, value) - 1;
        }
    }
    return std::string_view::npos;
}

// Position just after an XML declaration whose "<?xml" ends at from. As the parser does, only
// the version, encoding and standalone attributes have values; anything else is read over up
// to a blank or '>'.
size_t AfterDeclaration(std::string_view text, size_t from) {
    size_t i = from;
    while (i < text.size()) {
        if (text[i] == '>') return i + 1;
        while (i < text.size() && IsXmlSpace(text[i])) ++i;
        if (StartsWithNoCase(text, i, "version") || StartsWithNoCase(text, i, "encoding") ||
            StartsWithNoCase(text, i, "standalone")) {
            while (i < text.size() && text[i] != '=' && !IsXmlSpace(text[i]) && text[i] != '>') ++i;
            while (i < text.size() && IsXmlSpace(text[i])) ++i;
            if (i >= text.size() || text[i] != '=') return text.size();
            ++i;
            while (i < text.size() && IsXmlSpace(text[i])) ++i;
            i = AfterValue(text, i);
        } else {
            while (i < text.size() && text[i] != '>' && !IsXmlSpace(text[i])) ++i;
        }
    }
    return text.size();
}

// A name character as the parser reads one: a letter or digit, '_', '-', '.', ':' or any byte
// of a multi-byte character.
bool IsNameCharacter(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalnum(byte) || c == '_' || c == '-' || c == '.' || c == ':';
}

size_t AfterName(std::string_view text, size_t from) {
    while (from < text.size() && IsNameCharacter(text[from])) ++from;
    return from;
}

// Past what opens or closes no element at `at`: a character of text (read whole, so a '<'
// inside one starts nothing), a comment, a CDATA section, the declaration or another "<!"
// node. Nothing when an element's start or end tag is there.
std::optional<size_t> AfterNonElement(std::string_view text, size_t at) {
    if (text[at] != '<') return at + CharacterLength(text[at]);
    if (text.compare(at, 4, "<!--") == 0) return After(text, at + 4, "-->");
    if (text.compare(at, 9, "<![CDATA[") == 0) return After(text, at + 9, "]]>");
    if (StartsWithNoCase(text, at, "<?xml")) return AfterDeclaration(text, at + 5);
    if (text.compare(at, 2, "<!") == 0) return After(text, at + 2, ">");
    return std::nullopt;
}

}  // namespace

bool xmlNestingWithin(std::string_view text, int maxNesting) {
    int depth = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\0') break;  // the parser reads a C string
        if (const auto after = AfterNonElement(text, i)) {
            i = *after;
        } else if (text.compare(i, 2, "</") == 0) {
            depth = depth > 0 ? depth - 1 : 0;
            i = After(text, i + 2, ">");
        } else if (!StartsElementName(text, i + 1)) {
            i = After(text, i + 1, ">");  // the parser skips such a node to its '>'
        } else {
            if (++depth > maxNesting) return false;
            bool selfClosing = false;
            i = std::min(AfterTag(text, i + 1, selfClosing), text.size());
            if (selfClosing) --depth;
        }
    }
    return true;
}

std::optional<XmlWholePrefix> xmlWholePrefix(std::string_view text, int maxNesting) {
    text = text.substr(0, text.find('\0'));  // the parser reads a C string
    std::vector<std::string> open;
    // Where the last element ended and how many were open there. Those stay the bottom of
    // `open`: closing one of them would be a later end.
    std::optional<size_t> wholeEnd;
    size_t wholeDepth = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (const auto after = AfterNonElement(text, i)) {
            i = *after;
        } else if (text.compare(i, 2, "</") == 0) {
            const size_t nameEnd = AfterName(text, i + 2);
            size_t close = nameEnd;
            while (close < text.size() && IsXmlSpace(text[close])) ++close;
            if (open.empty() || close >= text.size() || text[close] != '>' ||
                text.substr(i + 2, nameEnd - i - 2) != open.back())
                break;  // cut short, or not the innermost element's end
            open.pop_back();
            i = close + 1;
            wholeEnd = i;
            wholeDepth = open.size();
        } else if (!StartsElementName(text, i + 1)) {
            i = After(text, i + 1, ">");
        } else {
            std::string name(text.substr(i + 1, AfterName(text, i + 1) - i - 1));
            bool selfClosing = false;
            const size_t end = AfterTag(text, i + 1, selfClosing);
            if (end == std::string_view::npos) break;  // the tag is cut
            // Nested too deep: the parser is never given this.
            if (open.size() >= static_cast<size_t>(std::max(maxNesting, 0))) break;
            i = end;
            if (selfClosing) {
                wholeEnd = i;
                wholeDepth = open.size();
            } else {
                open.push_back(std::move(name));
            }
        }
    }
    if (!wholeEnd) return std::nullopt;
    open.resize(wholeDepth);
    return XmlWholePrefix{*wholeEnd, std::move(open)};
}

bool parseXmlText(TiXmlDocument& doc, std::string text, int maxNesting) {
    text.resize(std::strlen(text.c_str()));  // the parser reads up to the first NUL
    if (!xmlNestingWithin(text, maxNesting)) return false;
    // The parser may step a whole UTF-8 character past the end of a truncated one.
    text.append(kParserOverrun, '\0');
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !doc.Error();
}

}  // namespace fnd
