// Small helpers shared by the reliable-multicast socket glue and the casts riding on it:
// dotted text to an address and back, the broadcast test on a group's last octet, and the
// monotonic millisecond clock.
#pragma once

#include <arpa/inet.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "Library/LibNET/IpAddress.h"

namespace rm {

// 0 for a null, empty or malformed text.
inline uint32_t ParseIPv4(const char* text) {
    in_addr address{};
    if (text == nullptr || inet_pton(AF_INET, text, &address) != 1) return 0;
    return address.s_addr;
}

// "" when the address cannot be written.
inline std::string DottedText(uint32_t addressNetOrder) {
    char text[32];
    unsigned long length = sizeof text;
    if (!CIpAddress::GetAddressString(addressNetOrder, text, length)) return std::string();
    return text;
}

inline bool EndsIn255(uint32_t addressNetOrder) { return (ntohl(addressNetOrder) & 0xFF) == 255; }

inline double MonotonicMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace rm
