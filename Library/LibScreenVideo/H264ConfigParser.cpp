#include "Library/LibScreenVideo/H264ConfigParser.h"

#include <optional>
#include <vector>

namespace {

struct SpsSizes {
    CGSize displayed;
    CGSize coded;
};

// The SPS bytes (after the start code) of the first SPS before any slice, emulation
// prevention removed.
std::vector<uint8_t> FindSps(const uint8_t* s, int length) {
    if (s == nullptr || length <= 5) return {};
    const size_t n = static_cast<size_t>(length);
    size_t begin = 0;
    size_t end = n;
    bool found = false;
    for (size_t i = 0; i + 5 < n;) {
        size_t code = 0;
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            code = 3;
        } else if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0 && s[i + 3] == 1) {
            code = 4;
        }
        if (code == 0) {
            ++i;
            continue;
        }
        if (found) {
            end = i;
            break;
        }
        const int type = s[i + code] & 0x1F;
        if (type == 7) {
            found = true;
            begin = i + code;
        } else if (type >= 1 && type <= 5) {
            return {};
        }
        i += code;
    }
    if (!found) return {};
    std::vector<uint8_t> sps;
    sps.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const size_t have = sps.size();
        if (s[i] == 3 && have >= 2 && sps[have - 1] == 0 && sps[have - 2] == 0) continue;
        sps.push_back(s[i]);
    }
    return sps;
}

class BitCursor {
public:
    explicit BitCursor(const std::vector<uint8_t>& bytes)
        : m_bytes(bytes), m_length(static_cast<unsigned>(bytes.size())) {}
    uint32_t ue() { return Ue(reinterpret_cast<const char*>(m_bytes.data()), m_length, m_pos); }
    unsigned bit() {
        if (m_pos >= 8u * m_length) {
            ++m_pos;
            return 0;
        }
        const unsigned b = (m_bytes[m_pos / 8] >> (7 - m_pos % 8)) & 1u;
        ++m_pos;
        return b;
    }
    void skip(unsigned bits) { m_pos += bits; }
    void seek(unsigned pos) { m_pos = pos; }

private:
    const std::vector<uint8_t>& m_bytes;
    unsigned m_length;
    unsigned m_pos = 0;
};

std::optional<SpsSizes> ReadSizes(const uint8_t* stream, int length) {
    const std::vector<uint8_t> sps = FindSps(stream, length);
    if (sps.size() < 4) return std::nullopt;
    BitCursor c(sps);
    const int profile = sps[1];
    c.seek(32);
    c.ue();  // seq_parameter_set_id
    if (profile == 100 || profile == 110 || profile == 122 || profile == 144) {
        if (c.ue() == 3) c.skip(1);
        c.ue();
        c.ue();
        c.skip(1);
        if (c.bit()) c.skip(8);  // presence flags taken as clear; lists are not read
    }
    c.ue();  // log2_max_frame_num_minus4
    const uint32_t pocType = c.ue();
    if (pocType == 0) {
        c.ue();
    } else if (pocType == 1) {
        c.skip(1);
        c.ue();
        c.ue();
        const uint32_t cycle = c.ue();
        // The standard allows at most 255 entries; a longer count is garbage.
        if (cycle > 255) return std::nullopt;
        for (uint32_t i = 0; i < cycle; ++i) c.ue();
    }
    c.ue();  // max_num_ref_frames
    c.skip(1);
    const double width = (static_cast<double>(c.ue()) + 1) * 16;
    const double height = (static_cast<double>(c.ue()) + 1) * 16;
    SpsSizes sizes{{width, height}, {width, height}};
    if (c.bit() == 0) c.skip(1);  // frame_mbs_only_flag, mb_adaptive_frame_field_flag
    c.skip(1);
    if (c.bit()) {
        const double left = c.ue(), right = c.ue(), top = c.ue(), bottom = c.ue();
        sizes.displayed.width -= 2 * (left + right);
        sizes.displayed.height -= 2 * (top + bottom);
    }
    return sizes;
}

}  // namespace

uint32_t Ue(const char* buffer, unsigned int length, unsigned int& pos) {
    const uint64_t bits = uint64_t{length} * 8;
    if (buffer == nullptr || pos >= bits) {
        ++pos;
        return 0;
    }
    auto bitAt = [&](uint64_t p) {
        return (static_cast<uint8_t>(buffer[p / 8]) >> (7 - p % 8)) & 1u;
    };
    unsigned zeros = 0;
    while (pos < bits && bitAt(pos) == 0) {
        ++zeros;
        ++pos;
    }
    if (pos >= bits || zeros > 31) return 0;
    ++pos;  // the 1
    if (pos + zeros > bits) {
        pos += zeros;
        return 0;
    }
    uint32_t value = 0;
    for (unsigned i = 0; i < zeros; ++i) value = (value << 1) | bitAt(pos++);
    return value + ((uint32_t{1} << zeros) - 1);
}

CGSize H264ConfigParser::sizeFromSPSWithLength(const uint8_t* stream, int length) {
    const auto sizes = ReadSizes(stream, length);
    return sizes ? sizes->displayed : CGSize{};
}

CGSize H264ConfigParser::dataSizeFromSPSWithLength(const uint8_t* stream, int length) {
    const auto sizes = ReadSizes(stream, length);
    return sizes ? sizes->coded : CGSize{};
}
