// CConvertUTF: conversion between UTF-16 (wire strings and record files) and UTF-8 (XML,
// the system and the user interface). Two cursor converters do the work; every other
// function is a lenient wrapper. Stateless and reentrant: any thread.
//
// UTF16String is the in-memory form of a wire string; its traits count units up to the
// first 0 unit, so a fixed field's text ends at its terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <span>
#include <string>

template <typename Unit>
struct utf_traits;

template <>
struct utf_traits<unsigned short> {
    using char_type = unsigned short;
    using int_type = unsigned int;
    using off_type = std::streamoff;
    using pos_type = std::streampos;
    using state_type = std::mbstate_t;

    static constexpr void assign(char_type& to, const char_type& from) noexcept { to = from; }
    static constexpr bool eq(char_type a, char_type b) noexcept { return a == b; }
    static constexpr bool lt(char_type a, char_type b) noexcept { return a < b; }
    static constexpr int compare(const char_type* a, const char_type* b, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        }
        return 0;
    }
    static constexpr size_t length(const char_type* s) {
        size_t n = 0;
        while (s[n] != 0) ++n;
        return n;
    }
    static constexpr const char_type* find(const char_type* s, size_t n, const char_type& c) {
        for (size_t i = 0; i < n; ++i) {
            if (s[i] == c) return s + i;
        }
        return nullptr;
    }
    static char_type* move(char_type* to, const char_type* from, size_t n) {
        if (n != 0) std::memmove(to, from, n * sizeof(char_type));
        return to;
    }
    static char_type* copy(char_type* to, const char_type* from, size_t n) {
        if (n != 0) std::memcpy(to, from, n * sizeof(char_type));
        return to;
    }
    static constexpr char_type* assign(char_type* s, size_t n, char_type c) {
        for (size_t i = 0; i < n; ++i) s[i] = c;
        return s;
    }
    static constexpr char_type to_char_type(int_type c) noexcept {
        return static_cast<char_type>(c);
    }
    static constexpr int_type to_int_type(char_type c) noexcept { return c; }
    static constexpr bool eq_int_type(int_type a, int_type b) noexcept { return a == b; }
    static constexpr int_type eof() noexcept { return 0xFFFFFFFFu; }
    static constexpr int_type not_eof(int_type c) noexcept { return c == eof() ? 0 : c; }
};

using UTF16String = std::basic_string<unsigned short, utf_traits<unsigned short>>;

enum ConversionFlags { strictConversion = 0, lenientConversion = 1 };

enum ConversionResult {
    conversionOK = 0,     // the whole source was converted
    sourceExhausted = 1,  // the source ends inside a character
    targetExhausted = 2,  // no room for the next character
    sourceIllegal = 3,    // malformed sequence (strict mode: also an unpaired surrogate)
};

class CConvertUTF {
public:
    // Cursor converters: on return the cursors stand just after the last character
    // converted, or on the character that stopped the conversion.
    static ConversionResult ConvertUTF16toUTF8(const unsigned short** source,
                                               const unsigned short* sourceEnd,
                                               unsigned char** target, unsigned char* targetEnd,
                                               ConversionFlags flags);
    static ConversionResult ConvertUTF8toUTF16(const unsigned char** source,
                                               const unsigned char* sourceEnd,
                                               unsigned short** target, unsigned short* targetEnd,
                                               ConversionFlags flags);

    // Lenient; true only when everything was converted. No terminator is added.
    static bool UTF16ToUTF8(unsigned char* target, long targetBytes, const unsigned short* source,
                            long sourceUnits);
    static bool UTF8ToUTF16(unsigned short* target, long targetUnits, const unsigned char* source,
                            long sourceBytes);

    // Lenient; the result ends at the first 0, or where the conversion stopped.
    static std::string UTF16SToUTF8S(const unsigned short* source, long units);
    static std::string UTF16SToUTF8S(const UTF16String& source);
    static UTF16String UTF8SToUTF16S(const std::string& source);
    // A little-endian UTF-16 field as received, taken unit by unit; an odd last byte is not
    // a unit and is ignored. Otherwise as UTF16SToUTF8S.
    static std::string UTF16LEBytesToUTF8S(std::span<const uint8_t> field);
};
