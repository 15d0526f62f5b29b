// The one JSON reader of the cloud-box client: announcements, the box's answers and the fuzz
// targets read through it. Whatever the text, it never throws: a text over the size cap, not
// JSON, nested deeper than kMaxJsonDepth or (for an object) with another root gives an error
// code, which the caller handles as a dropped announcement or a failed transfer.
// Pure functions; any thread.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string_view>

namespace cloudjson {

// Far above any announcement or answer (a list answer nests four levels), far below the
// depth at which a recursive reader or the value's destructor would exhaust the stack.
inline constexpr unsigned kMaxJsonDepth = 64;

enum class JsonError { None, TooLarge, Malformed, TooDeep, NotObject };

const char* describe(JsonError error);

// Any JSON value. out is reset first and left null on an error.
JsonError readJson(std::string_view text, size_t maxBytes, Json::Value& out);
// A JSON object, as every announcement and answer is.
JsonError readJsonObject(std::string_view text, size_t maxBytes, Json::Value& out);

}  // namespace cloudjson
