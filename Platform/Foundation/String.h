// Text helpers over UTF-8 std::string: printf-style formatting with %@, UTF-16 lengths and
// ranges (NSRange counts UTF-16 units, as on the platform), trimming and the locale-free
// comparison. Pure functions; any thread.
#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace fnd {

// One argument of stringWithFormat, kept by kind.
struct FormatArg {
    std::variant<int64_t, uint64_t, double, std::string, const NSObject*, const void*> v;
    FormatArg(bool b) : v(static_cast<int64_t>(b)) {}
    FormatArg(char c) : v(static_cast<int64_t>(c)) {}
    FormatArg(int i) : v(static_cast<int64_t>(i)) {}
    FormatArg(long i) : v(static_cast<int64_t>(i)) {}
    FormatArg(long long i) : v(static_cast<int64_t>(i)) {}
    FormatArg(unsigned i) : v(static_cast<uint64_t>(i)) {}
    FormatArg(unsigned long i) : v(static_cast<uint64_t>(i)) {}
    FormatArg(unsigned long long i) : v(static_cast<uint64_t>(i)) {}
    FormatArg(double d) : v(d) {}
    FormatArg(const char* s) : v(std::string(s ? s : "(null)")) {}
    FormatArg(std::string_view s) : v(std::string(s)) {}
    FormatArg(const std::string& s) : v(s) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<NSObject, T>>>
    FormatArg(const T* o) : v(static_cast<const NSObject*>(o)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<NSObject, T>>>
    FormatArg(const Ref<T>& o) : v(static_cast<const NSObject*>(o.get())) {}
    FormatArg(const void* p) : v(p) {}
};

std::string formatWithArgs(std::string_view fmt, const std::vector<FormatArg>& args);

// printf formats plus %@ (a string, a C string or an NSObject's description). Missing
// arguments print as nothing; a numeric conversion takes any number.
template <class... A>
std::string stringWithFormat(std::string_view fmt, const A&... args) {
    return formatWithArgs(fmt, std::vector<FormatArg>{FormatArg(args)...});
}

// True for well-formed UTF-8 (no overlong forms, surrogates or truncated sequences).
bool isValidUTF8(std::string_view s);
// Invalid UTF-8 or lone surrogates become U+FFFD.
std::u16string toUTF16(std::string_view utf8);
std::string fromUTF16(std::u16string_view utf16);
size_t utf16Length(std::string_view utf8);
// Ranges are clamped to the text.
std::string substringWithRange(std::string_view utf8, NSRange range);
std::string replaceCharactersInRange(std::string_view utf8, NSRange range, std::string_view with);
std::string trimWhitespaceAndNewlines(std::string_view s);
// Case-insensitive code-point order; ties broken byte-wise. No locale data.
NSComparisonResult localizedCompare(std::string_view a, std::string_view b);
bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);

}  // namespace fnd
