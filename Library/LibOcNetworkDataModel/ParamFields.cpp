#include "Library/LibOcNetworkDataModel/ParamFields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Library/LibComm/ByteCursor.h"

namespace {

// Reads `count` bytes at `offset` through the checked reader; false when they are not there.
bool ReadAt(std::span<const uint8_t> bytes, size_t offset, void* out, size_t count) {
    CByteReader reader(bytes);
    return reader.Skip(offset) && reader.ReadInto(out, count);
}

// A reader from `offset` on; past the end it holds nothing, so every read there fails.
CByteReader ReaderAt(std::span<const uint8_t> bytes, size_t offset) {
    return CByteReader(bytes.subspan(std::min(offset, bytes.size())));
}

}  // namespace

uint8_t ParamFields::u8(size_t offset) const {
    uint8_t value = 0;
    return ReaderAt(m_bytes, offset).ReadU8(value) ? value : 0;
}

uint16_t ParamFields::u16(size_t offset) const {
    uint16_t value = 0;
    return ReaderAt(m_bytes, offset).ReadU16(value) ? value : 0;
}

uint32_t ParamFields::u32(size_t offset) const {
    uint32_t value = 0;
    return ReaderAt(m_bytes, offset).ReadU32(value) ? value : 0;
}

uint64_t ParamFields::u64(size_t offset) const {
    uint64_t value = 0;
    return ReaderAt(m_bytes, offset).ReadU64(value) ? value : 0;
}

const uint8_t* ParamFields::pointer(size_t offset) const {
    const uint8_t* value = nullptr;
    return ReadAt(m_bytes, offset, &value, sizeof value) ? value : nullptr;
}

std::string ParamFields::text16(size_t offset, size_t units, size_t capacity,
                                textmarks::LineBreaks breaks) const {
    if (units > m_bytes.size() / 2 || !has(offset, units * 2)) return {};
    std::vector<unsigned short> source(units);
    const uint8_t* raw = m_bytes.data() + offset;
    for (size_t i = 0; i < units; ++i) {
        source[i] = static_cast<unsigned short>(raw[2 * i] | raw[2 * i + 1] << 8);
    }
    // The field holds as many whole characters as their UTF-8 fits in `capacity` bytes (a lone
    // surrogate takes three); what it holds is shown in its safe form.
    size_t kept = 0, bytes = 0;
    while (kept < units && source[kept] != 0) {
        const unsigned short unit = source[kept];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && kept + 1 < units &&
                          source[kept + 1] >= 0xDC00 && source[kept + 1] <= 0xDFFF;
        const size_t length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : pair ? 4 : 3;
        if (length > capacity - bytes) break;
        bytes += length;
        kept += pair ? 2 : 1;
    }
    return textmarks::ShownText(std::span(source).first(kept), breaks);
}

std::string ParamFields::name16(size_t offset) const {
    constexpr size_t kNameUnits = 32;
    // No unit takes more than three UTF-8 bytes (a pair takes four for two).
    return text16(offset, kNameUnits, 3 * kNameUnits);
}

std::optional<std::string> ParamFields::text8(size_t offset, size_t capacity) const {
    if (offset > m_bytes.size()) return std::nullopt;
    const std::span<const uint8_t> field =
        m_bytes.subspan(offset, std::min(capacity, m_bytes.size() - offset));
    const auto zero = std::find(field.begin(), field.end(), uint8_t{0});
    const std::span<const uint8_t> text(field.begin(), zero);
    if (!IsValidUtf8(text)) return std::nullopt;
    return std::string(text.begin(), text.end());
}

std::vector<uint8_t> ParamFields::copy(size_t offset, size_t count) const {
    if (!has(offset, count)) return {};
    return std::vector<uint8_t>(m_bytes.begin() + offset, m_bytes.begin() + offset + count);
}

std::array<uint8_t, 6> ParamFields::mac(size_t offset) const {
    std::array<uint8_t, 6> mac{};
    if (!ReadAt(m_bytes, offset, mac.data(), mac.size())) mac.fill(0);
    return mac;
}

std::string MacText(const std::array<uint8_t, 6>& mac) {
    char text[13];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return text;
}

bool IsValidUtf8(std::span<const uint8_t> text) {
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = text[i];
        size_t extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (extra > text.size() - i - 1) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const uint8_t next = text[i + k];
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}
