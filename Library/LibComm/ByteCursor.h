// CByteReader and CByteWriter: the one checked way to read peer bytes and to write wire records.
// Integers are little-endian, as the classroom protocols carry them. A read or write that does
// not fit fails, leaves the cursor where it was and marks the cursor failed, so a parser can
// run a series of reads and test once. Plain values on the caller's stack; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class CByteReader {
public:
    explicit CByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t Remaining() const { return m_bytes.size() - m_pos; }
    size_t Position() const { return m_pos; }
    bool Ok() const { return m_ok; }

    bool ReadU8(uint8_t& value) { return ReadLittleEndian(value); }
    bool ReadU16(uint16_t& value) { return ReadLittleEndian(value); }
    bool ReadU32(uint32_t& value) { return ReadLittleEndian(value); }
    bool ReadU64(uint64_t& value) { return ReadLittleEndian(value); }
    bool ReadI32(int32_t& value) {
        uint32_t raw = 0;
        if (!ReadU32(raw)) return false;
        value = static_cast<int32_t>(raw);
        return true;
    }
    bool ReadInto(void* out, size_t count) {
        if (count > Remaining()) return Fail();
        if (count != 0) std::memcpy(out, m_bytes.data() + m_pos, count);
        m_pos += count;
        return true;
    }
    // A view of the next count bytes, which stay owned by the caller's buffer.
    bool Take(size_t count, std::span<const uint8_t>& out) {
        if (count > Remaining()) return Fail();
        out = m_bytes.subspan(m_pos, count);
        m_pos += count;
        return true;
    }
    bool Skip(size_t count) {
        if (count > Remaining()) return Fail();
        m_pos += count;
        return true;
    }

private:
    template <typename Unsigned>
    bool ReadLittleEndian(Unsigned& value) {
        uint8_t raw[sizeof(Unsigned)];
        if (!ReadInto(raw, sizeof raw)) return false;
        Unsigned assembled = 0;
        for (size_t i = sizeof raw; i-- > 0;)
            assembled = static_cast<Unsigned>(assembled << 8 | raw[i]);
        value = assembled;
        return true;
    }
    bool Fail() {
        m_ok = false;
        return false;
    }

    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_ok = true;
};

class CByteWriter {
public:
    explicit CByteWriter(std::span<uint8_t> out) : m_out(out) {}

    size_t Written() const { return m_pos; }
    size_t Remaining() const { return m_out.size() - m_pos; }
    bool Ok() const { return m_ok; }

    bool WriteU8(uint8_t value) { return WriteLittleEndian(value); }
    bool WriteU16(uint16_t value) { return WriteLittleEndian(value); }
    bool WriteU32(uint32_t value) { return WriteLittleEndian(value); }
    bool WriteU64(uint64_t value) { return WriteLittleEndian(value); }
    bool WriteBytes(const void* data, size_t count) {
        if (count > Remaining()) return Fail();
        if (count != 0) std::memcpy(m_out.data() + m_pos, data, count);
        m_pos += count;
        return true;
    }
    bool WriteZeros(size_t count) {
        if (count > Remaining()) return Fail();
        std::memset(m_out.data() + m_pos, 0, count);
        m_pos += count;
        return true;
    }

private:
    template <typename Unsigned>
    bool WriteLittleEndian(Unsigned value) {
        uint8_t raw[sizeof(Unsigned)];
        for (size_t i = 0; i < sizeof raw; ++i) raw[i] = static_cast<uint8_t>(value >> (8 * i));
        return WriteBytes(raw, sizeof raw);
    }
    bool Fail() {
        m_ok = false;
        return false;
    }

    std::span<uint8_t> m_out;
    size_t m_pos = 0;
    bool m_ok = true;
};
