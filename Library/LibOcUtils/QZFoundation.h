// QZFoundation: conveniences over texts and values: text from UTF-8 bytes, the mobile-number
// test and the emptiness test with a default. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

class QZFoundation {
public:
    // The text the bytes spell, or none when they are not valid UTF-8.
    static std::optional<std::string> stringWithByteLength(const uint8_t* bytes, size_t length);
    // Eleven digits beginning with 13, 15 (third digit not 4), 17 or 18.
    static bool isValidateMobileNumber(const std::string& text);
    // Null, an empty text, an empty array or dictionary; never a number.
    static bool isEmptyObject(const fnd::Value& object);
    // `fallback` when `object` is empty, else `object`.
    static fnd::Value defaultValue(const fnd::Value& object, const fnd::Value& fallback);
};
