// The text forms of UUIDs used for file names: a random (version 4) UUID, and reading one
// back into its 16 bytes. Any thread; keeps nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace uuidtext {

using GuidBytes = std::array<uint8_t, 16>;

// A new RFC 4122 version 4 UUID from the system's random source, upper-case 8-4-4-4-12.
std::string MakeRandomUuid();

// The 16 bytes of an 8-4-4-4-12 text (either case), in text order; nullopt for anything else.
std::optional<GuidBytes> ParseUuid(const std::string& text);

// Upper-case 8-4-4-4-12 of 16 bytes in the given order of byte positions.
std::string FormatUuid(const GuidBytes& bytes, const GuidBytes& order);

// Byte positions printed in their own order, and in the order a GUID's fields lie in memory
// (the first three fields little-endian).
inline constexpr GuidBytes kTextOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr GuidBytes kGuidFieldOrder{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace uuidtext
