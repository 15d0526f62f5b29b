#include "Library/LibWhiteboard/WhiteboardNetworkParams.h"

#include <arpa/inet.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace wb {

namespace {

uint32_t U32At(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}
uint16_t U16At(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
void PutU32(std::span<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(std::span<uint8_t> b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
bool Positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

bool ReadNetworkParams(std::span<const uint8_t> bytes, WbNetworkParams& out) {
    if (bytes.size() < kNetworkParamsSize) return false;
    WbNetworkParams p;
    std::memcpy(&p.drawGroup, bytes.data(), 4);  // kept in network byte order
    p.drawPort = U16At(bytes, 4);
    std::memcpy(&p.bundleGroup, bytes.data() + 6, 4);
    p.bundlePort = U16At(bytes, 10);
    p.kbps = std::bit_cast<float>(U32At(bytes, 12));
    p.windowSeconds = std::bit_cast<float>(U32At(bytes, 16));
    p.redundancy = std::bit_cast<float>(U32At(bytes, 20));
    p.payloadSize = U16At(bytes, 24);
    p.groupSize = U16At(bytes, 26);
    if (p.drawPort == 0 || p.bundlePort == 0 || !Positive(p.kbps) || !Positive(p.windowSeconds))
        return false;
    if (!std::isfinite(p.redundancy) || p.redundancy < 0) return false;
    if (p.payloadSize == 0 || p.payloadSize > kMaxPayloadSize) return false;
    if (p.groupSize == 0 || p.groupSize > kMaxGroupSize) return false;
    out = p;
    return true;
}

std::array<uint8_t, kNetworkParamsSize> WriteNetworkParams(const WbNetworkParams& p) {
    std::array<uint8_t, kNetworkParamsSize> r{};
    std::memcpy(r.data(), &p.drawGroup, 4);
    PutU16(r, 4, p.drawPort);
    std::memcpy(r.data() + 6, &p.bundleGroup, 4);
    PutU16(r, 10, p.bundlePort);
    PutU32(r, 12, std::bit_cast<uint32_t>(p.kbps));
    PutU32(r, 16, std::bit_cast<uint32_t>(p.windowSeconds));
    PutU32(r, 20, std::bit_cast<uint32_t>(p.redundancy));
    PutU16(r, 24, p.payloadSize);
    PutU16(r, 26, p.groupSize);
    return r;
}

std::string AddressText(uint32_t networkOrder) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = networkOrder;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}  // namespace wb
