// _GUID: the 16-byte conversation identifier every transaction packet carries. The bytes are
// kept exactly as they travel (the Windows GUID layout: a little-endian u32, two little-endian
// u16, then 8 bytes), so copying and comparing never reorder anything. Plain value, any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct _GUID {
    std::array<uint8_t, 16> bytes{};

    friend bool operator==(const _GUID&, const _GUID&) = default;
    friend auto operator<=>(const _GUID&, const _GUID&) = default;
};

// A fresh random identifier (RFC 4122 version 4) in the layout above.
_GUID NewRandomGuid();

// "{F96A6D19-5B29-46B9-AB95-8A143ECDDC26}" form of an identifier.
std::string GuidToString(const _GUID& guid);
