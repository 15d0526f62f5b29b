// Writes bit fields and Exp-Golomb codes, most significant bit first, for building H.264
// syntax in tests.
#pragma once

#include <cstdint>
#include <vector>

namespace videotest {

class BitWriter {
public:
    BitWriter& Bit(unsigned b) {
        if (m_bits % 8 == 0) m_bytes.push_back(0);
        if (b) m_bytes.back() |= uint8_t(0x80 >> (m_bits % 8));
        ++m_bits;
        return *this;
    }
    BitWriter& Bits(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) Bit((value >> i) & 1);
        return *this;
    }
    BitWriter& Ue(uint32_t value) {
        const uint64_t code = uint64_t{value} + 1;
        int len = 0;
        while ((code >> len) > 1) ++len;
        Bits(0, len);
        return Bits(uint32_t(code), len + 1);
    }
    BitWriter& Se(int32_t value) {
        return Ue(value > 0 ? uint32_t(2 * value - 1) : uint32_t(-2 * int64_t{value}));
    }
    std::vector<uint8_t> Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_bits = 0;
};

}  // namespace videotest
