// Builds little-endian records for the parameter-class tests: a zero-filled buffer of a
// fixed size with fields put at their offsets, as the record tables list them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RecordBuilder {
public:
    explicit RecordBuilder(size_t size) : m_bytes(size, 0) {}

    RecordBuilder& u8(size_t at, uint8_t v) { return put(at, v, 1); }
    RecordBuilder& u16(size_t at, uint16_t v) { return put(at, v, 2); }
    RecordBuilder& u32(size_t at, uint32_t v) { return put(at, v, 4); }
    RecordBuilder& i32(size_t at, int32_t v) { return put(at, static_cast<uint32_t>(v), 4); }
    RecordBuilder& u64(size_t at, uint64_t v) { return put(at, v, 8); }
    RecordBuilder& text16(size_t at, const std::u16string& text) {
        for (size_t i = 0; i < text.size(); ++i) u16(at + 2 * i, text[i]);
        return *this;
    }
    RecordBuilder& bytes(size_t at, const std::vector<uint8_t>& raw) {
        for (size_t i = 0; i < raw.size(); ++i) m_bytes.at(at + i) = raw[i];
        return *this;
    }
    RecordBuilder& pointer(size_t at, const void* p) {
        m_bytes.at(at + sizeof p - 1);  // throws when the pointer does not fit
        std::memcpy(m_bytes.data() + at, &p, sizeof p);
        return *this;
    }
    const std::vector<uint8_t>& build() const { return m_bytes; }
    operator std::vector<uint8_t>() const { return m_bytes; }

private:
    RecordBuilder& put(size_t at, uint64_t v, size_t width) {
        for (size_t i = 0; i < width; ++i) m_bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

inline std::u16string Repeat(char16_t unit, size_t count) { return std::u16string(count, unit); }
