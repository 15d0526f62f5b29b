// The checked cursor every answer-sheet reader goes through: reads fail, and leave the
// cursor where it was, when the bytes run out. Offsets are 64-bit. A view over bytes that the
// caller keeps alive; one thread at a time.
#pragma once

#include <cstdint>
#include <span>

class SpanReader {
public:
    explicit SpanReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint64_t Remaining() const { return m_bytes.size() - m_offset; }
    uint64_t Offset() const { return m_offset; }

    bool ReadU32(uint32_t& value) {
        if (Remaining() < 4) return false;
        value = LoadU32(m_bytes.data() + m_offset);
        m_offset += 4;
        return true;
    }

    bool ReadBytes(uint64_t count, std::span<const uint8_t>& bytes) {
        if (count > Remaining()) return false;
        bytes = m_bytes.subspan(m_offset, count);
        m_offset += count;
        return true;
    }

    static uint32_t LoadU32(const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }

private:
    std::span<const uint8_t> m_bytes;
    uint64_t m_offset = 0;
};

inline void StoreU32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}
