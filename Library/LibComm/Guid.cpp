#include "Library/LibComm/Guid.h"

#include <sys/random.h>

#include <cstdio>
#include <random>

_GUID NewRandomGuid() {
    _GUID guid;
    auto* out = guid.bytes.data();
    size_t filled = 0;
    while (filled < guid.bytes.size()) {
        const ssize_t got = getrandom(out + filled, guid.bytes.size() - filled, 0);
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled < guid.bytes.size()) {
        // getrandom is unavailable only on very old kernels; the identifier must still differ.
        std::random_device device;
        for (auto& byte : guid.bytes) byte = static_cast<uint8_t>(device());
    }
    // Version 4 lives in the high nibble of the third field, which is stored little-endian,
    // so it is the high nibble of byte 7; the variant bits 10 head byte 8.
    guid.bytes[7] = static_cast<uint8_t>((guid.bytes[7] & 0x0F) | 0x40);
    guid.bytes[8] = static_cast<uint8_t>((guid.bytes[8] & 0x3F) | 0x80);
    return guid;
}

std::string GuidToString(const _GUID& guid) {
    const auto& b = guid.bytes;
    char text[40];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                  b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}
