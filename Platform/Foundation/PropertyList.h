// XML property lists (version 1.0): dict, array, string, integer, real, true, false, data
// (base64) and date (ISO 8601, UTC). No binary form. Parsing is bounded (size, depth) and
// reports a malformed list as error 3840. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

enum NSPropertyListFormat : int { NSPropertyListXMLFormat_v1_0 = 100 };

class NSPropertyListSerialization {
public:
    static std::optional<fnd::Value> propertyListWithData(const fnd::Data& data,
                                                          fnd::Ref<NSError>* error = nullptr);
    // nullopt (and error 3840) when the value holds something a plist cannot (objects, geometry).
    static std::optional<fnd::Data> dataWithPropertyList(const fnd::Value& plist,
                                                         fnd::Ref<NSError>* error = nullptr);
};

namespace fnd {
// Limits on what we accept from a file: plists here are settings and small tables.
inline constexpr size_t kMaxPropertyListBytes = 16 * 1024 * 1024;
inline constexpr int kMaxPropertyListDepth = 64;

std::optional<Value> readPropertyListFile(const std::string& path, Ref<NSError>* error = nullptr);
// Atomic (temp file, fsync, rename) with `mode`.
bool writePropertyListFile(const std::string& path, const Value& plist, unsigned mode = 0644,
                           Ref<NSError>* error = nullptr);

std::string base64Encode(const Data& data);
std::optional<Data> base64Decode(std::string_view text);  // whitespace ignored
std::string iso8601(const NSDate& date);                  // "2024-03-05T09:00:00Z"
std::optional<NSDate> parseIso8601(std::string_view text);
}  // namespace fnd
