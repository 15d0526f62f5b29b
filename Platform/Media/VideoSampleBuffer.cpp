#include "Platform/Media/VideoSampleBuffer.h"

namespace media {

std::vector<uint8_t> LengthPrefixedNalUnits(const std::vector<std::span<const uint8_t>>& units) {
    std::vector<uint8_t> out;
    for (auto unit : units) {
        const auto n = static_cast<uint32_t>(unit.size());
        const uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        out.insert(out.end(), length, length + 4);
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

}  // namespace media
