#include "Platform/Foundation/XmlText.h"

#include <tinyxml.h>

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

// Position just after the '>' that ends the tag opened at from; sets selfClosing for "/>".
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
    return text.size();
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

}  // namespace

bool xmlNestingWithin(std::string_view text, int maxNesting) {
    int depth = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\0') break;  // the parser reads a C string
        if (text[i] != '<') {
            // Text is read a character at a time: a '<' inside a character starts nothing.
            i += CharacterLength(text[i]);
        } else if (text.compare(i, 4, "<!--") == 0) {
            i = After(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = After(text, i + 9, "]]>");
        } else if (StartsWithNoCase(text, i, "<?xml")) {
            i = AfterDeclaration(text, i + 5);
        } else if (text.compare(i, 2, "<!") == 0) {
            i = After(text, i + 2, ">");
        } else if (text.compare(i, 2, "</") == 0) {
            depth = depth > 0 ? depth - 1 : 0;
            i = After(text, i + 2, ">");
        } else if (!StartsElementName(text, i + 1)) {
            i = After(text, i + 1, ">");  // the parser skips such a node to its '>'
        } else {
            if (++depth > maxNesting) return false;
            bool selfClosing = false;
            i = AfterTag(text, i + 1, selfClosing);
            if (selfClosing) --depth;
        }
    }
    return true;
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
