// ParamFields: the checked view over an event's bytes that every parameter class reads from.
// Fields are addressed by their offset in the record, as the record tables give them; every
// read goes through CByteReader, so a field that does not lie wholly inside the bytes reads
// as its default (0, empty text, no bytes) and nothing past the end is ever touched.
// A plain value over the caller's bytes; used on the thread that raised the event.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Library/LibComm/TextMarks.h"

class ParamFields {
public:
    ParamFields(const uint8_t* bytes, uint32_t size)
        : m_bytes(bytes != nullptr ? std::span<const uint8_t>(bytes, size)
                                   : std::span<const uint8_t>()) {}

    size_t size() const { return m_bytes.size(); }
    std::span<const uint8_t> bytes() const { return m_bytes; }
    // True when count bytes from offset lie inside the bytes (written so it cannot overflow).
    bool has(size_t offset, size_t count) const {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }

    uint8_t u8(size_t offset) const;
    uint16_t u16(size_t offset) const;
    uint32_t u32(size_t offset) const;
    int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
    uint64_t u64(size_t offset) const;
    int64_t i64(size_t offset) const { return static_cast<int64_t>(u64(offset)); }
    bool flag(size_t offset) const { return u32(offset) != 0; }
    // A pointer the in-process poster stored in the bytes (host order).
    const uint8_t* pointer(size_t offset) const;

    // A fixed UTF-16 field of `units` units: the whole characters whose UTF-8 fits in
    // `capacity` bytes, up to the first zero, in the form a peer's text is shown
    // (textmarks::ShownText; line breaks kept for a message's lines). Empty when out of range.
    std::string text16(size_t offset, size_t units, size_t capacity,
                       textmarks::LineBreaks breaks = textmarks::LineBreaks::kStandIn) const;
    // A 32-unit name field (a name, a class, an ID) with every character it holds: a name is
    // never cut short of what the student sent, so two the wire carries apart never read alike.
    std::string name16(size_t offset) const;
    // A zero-terminated UTF-8 field of at most `capacity` bytes (ending at the bytes' end when
    // no zero comes first); nothing when out of range or not valid UTF-8.
    std::optional<std::string> text8(size_t offset, size_t capacity) const;

    std::vector<uint8_t> copy(size_t offset, size_t count) const;
    std::array<uint8_t, 6> mac(size_t offset) const;

private:
    std::span<const uint8_t> m_bytes;
};

// Twelve lower-case hexadecimal digits, no separators.
std::string MacText(const std::array<uint8_t, 6>& mac);
bool IsValidUtf8(std::span<const uint8_t> text);
