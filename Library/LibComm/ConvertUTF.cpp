#include "Library/LibComm/ConvertUTF.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>

namespace {

constexpr uint32_t kHighFirst = 0xD800, kHighLast = 0xDBFF;
constexpr uint32_t kLowFirst = 0xDC00, kLowLast = 0xDFFF;
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr uint32_t kFirstSupplementary = 0x10000;

// Lead byte marks for sequences of 1-4 bytes.
constexpr uint8_t kLeadMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
// What shifting in 6 bits per byte leaves over, by the number of following bytes
// (sequences longer than four bytes are never well formed, so never decoded).
constexpr uint32_t kDecodeOffset[4] = {0x00000000, 0x00003080, 0x000E2080, 0x03C82080};

constexpr int FollowingBytes(uint8_t lead) {
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

constexpr bool IsContinuation(uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// Well formed: at most four bytes, continuation bytes in 0x80-0xBF, no lead in 0x80-0xC1
// or above 0xF4, and the second byte narrowed after E0, ED, F0 and F4 (no overlong forms,
// no encoded surrogates, nothing above U+10FFFF).
bool IsWellFormed(const unsigned char* sequence, int length) {
    const uint8_t lead = sequence[0];
    if (length > 4) return false;
    if (lead >= 0x80 && lead <= 0xC1) return false;
    if (lead > 0xF4) return false;
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(sequence[i])) return false;
    }
    if (length >= 2) {
        const uint8_t second = sequence[1];
        if (lead == 0xE0 && second < 0xA0) return false;
        if (lead == 0xED && second > 0x9F) return false;
        if (lead == 0xF0 && second < 0x90) return false;
        if (lead == 0xF4 && second > 0x8F) return false;
    }
    return true;
}

// The fast paths convert well-formed text a chunk at a time into a local buffer with whole
// 4-byte (or 2-unit) stores and copy out only what they produced, so that nothing past the
// returned cursor is touched. Anything else (surrogate trouble, malformed bytes, the last
// bytes of either buffer) goes one character at a time through the exact path.
static_assert(std::endian::native == std::endian::little, "the fast paths store little-endian");
constexpr size_t kChunkCharacters = 64;

struct Utf8LeadInfo {
    uint8_t length;       // 0 for bytes that cannot lead
    uint8_t secondFirst;  // allowed range of the second byte
    uint8_t secondLast;
};

constexpr std::array<Utf8LeadInfo, 256> MakeLeadTable() {
    std::array<Utf8LeadInfo, 256> table{};
    for (int lead = 0; lead < 256; ++lead) {
        Utf8LeadInfo info{0, 0x80, 0xBF};
        if (lead < 0x80) info = {1, 0x00, 0xFF};
        else if (lead >= 0xC2 && lead <= 0xDF) info.length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) info.length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4) info.length = 4;
        if (lead == 0xE0) info.secondFirst = 0xA0;
        if (lead == 0xED) info.secondLast = 0x9F;
        if (lead == 0xF0) info.secondFirst = 0x90;
        if (lead == 0xF4) info.secondLast = 0x8F;
        table[static_cast<size_t>(lead)] = info;
    }
    return table;
}
constexpr std::array<Utf8LeadInfo, 256> kLeadTable = MakeLeadTable();
// Which bits of the following bytes (in a little-endian word) must read 10xxxxxx, by length.
constexpr uint32_t kFollowingMask[5] = {0, 0, 0x0000C000, 0x00C0C000, 0xC0C0C000};
constexpr uint32_t kFollowingValue[5] = {1, 0, 0x00008000, 0x00808000, 0x80808000};

// Converts whole characters from [source, sourceEnd) while they need no care, writing at
// most 4 bytes per unit into out; returns the bytes written and advances source.
size_t FastUtf16ToUtf8(const unsigned short*& source, const unsigned short* sourceEnd,
                       unsigned char* out) {
    const unsigned short* s = source;
    const unsigned short* const chunkEnd =
        s + std::min<size_t>(kChunkCharacters, static_cast<size_t>(sourceEnd - s));
    unsigned char* o = out;
    while (s < chunkEnd) {
        const uint32_t c = *s;
        if ((c & 0xF800) == 0xD800) {
            if (c > kHighLast || s + 1 >= chunkEnd || (s[1] & 0xFC00) != kLowFirst) break;
            const uint32_t cp = ((c - kHighFirst) << 10) + (s[1] - kLowFirst) + kFirstSupplementary;
            const uint32_t four = 0x808080F0u | (cp >> 18) | ((cp >> 12) & 0x3F) << 8 |
                                  ((cp >> 6) & 0x3F) << 16 | (cp & 0x3F) << 24;
            std::memcpy(o, &four, 4);
            o += 4;
            s += 2;
            continue;
        }
        // Without branches: mixed scripts would defeat the predictor on every word.
        const uint32_t atLeast2 = (0x7Fu - c) >> 31;  // c >= 0x80
        const uint32_t atLeast3 = (0x7FFu - c) >> 31;  // c >= 0x800
        const uint32_t two = 0x80C0u | (c >> 6) | (c & 0x3F) << 8;
        const uint32_t three = 0x8080E0u | (c >> 12) | ((c >> 6) & 0x3F) << 8 | (c & 0x3F) << 16;
        uint32_t bytes = c ^ ((c ^ two) & (0u - atLeast2));
        bytes ^= (bytes ^ three) & (0u - atLeast3);
        std::memcpy(o, &bytes, 4);
        o += 1 + atLeast2 + atLeast3;
        ++s;
    }
    source = s;
    return static_cast<size_t>(o - out);
}

// Converts well-formed characters while at least four source bytes remain, writing at most
// two units per character into out; returns the units written and advances source.
size_t FastUtf8ToUtf16(const unsigned char*& source, const unsigned char* sourceEnd,
                       unsigned short* out) {
    const unsigned char* s = source;
    unsigned short* o = out;
    for (size_t n = 0; n < kChunkCharacters && sourceEnd - s >= 4; ++n) {
        uint32_t w;
        std::memcpy(&w, s, 4);
        const uint32_t lead = w & 0xFF;
        const Utf8LeadInfo info = kLeadTable[lead];
        const uint32_t second = (w >> 8) & 0xFF;
        const bool wellFormed = (w & kFollowingMask[info.length]) == kFollowingValue[info.length] &&
                                second >= info.secondFirst && second <= info.secondLast;
        if (!wellFormed) break;
        const uint32_t c1 = second & 0x3F, c2 = (w >> 16) & 0x3F, c3 = (w >> 24) & 0x3F;
        const uint32_t v2 = (lead & 0x1F) << 6 | c1;
        const uint32_t v3 = (lead & 0x0F) << 12 | c1 << 6 | c2;
        const uint32_t v4 = (lead & 0x07) << 18 | c1 << 12 | c2 << 6 | c3;
        const uint32_t v = info.length == 1 ? lead : info.length == 2 ? v2 : info.length == 3 ? v3 : v4;
        const bool pair = v >= kFirstSupplementary;
        const uint32_t offset = v - kFirstSupplementary;
        o[0] = static_cast<unsigned short>(pair ? (offset >> 10) + kHighFirst : v);
        o[1] = static_cast<unsigned short>((offset & 0x3FF) + kLowFirst);
        o += 1 + pair;
        s += info.length;
    }
    source = s;
    return static_cast<size_t>(o - out);
}

}  // namespace

ConversionResult CConvertUTF::ConvertUTF16toUTF8(const unsigned short** sourceStart,
                                                 const unsigned short* sourceEnd,
                                                 unsigned char** targetStart,
                                                 unsigned char* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const unsigned short* source = *sourceStart;
    unsigned char* target = *targetStart;
    unsigned char local[4 * kChunkCharacters];
    while (source < sourceEnd) {
        if (targetEnd - target >= static_cast<ptrdiff_t>(sizeof local)) {
            const size_t chunkStart = static_cast<size_t>(sourceEnd - source);
            const size_t produced = FastUtf16ToUtf8(source, sourceEnd, local);
            std::memcpy(target, local, produced);
            target += produced;
            const size_t consumed = chunkStart - static_cast<size_t>(sourceEnd - source);
            if (consumed == std::min(kChunkCharacters, chunkStart) && consumed != 0) continue;
            if (source >= sourceEnd) break;
        }

        const unsigned short* const characterStart = source;
        uint32_t ch = *source++;
        if (ch >= kHighFirst && ch <= kHighLast) {
            if (source >= sourceEnd) {
                source = characterStart;
                result = sourceExhausted;
                break;
            }
            const uint32_t low = *source;
            if (low >= kLowFirst && low <= kLowLast) {
                ch = ((ch - kHighFirst) << 10) + (low - kLowFirst) + kFirstSupplementary;
                ++source;
            } else if (flags == strictConversion) {
                source = characterStart;
                result = sourceIllegal;
                break;
            }
        } else if (flags == strictConversion && ch >= kLowFirst && ch <= kLowLast) {
            source = characterStart;
            result = sourceIllegal;
            break;
        }

        int bytes;
        if (ch < 0x80) {
            bytes = 1;
        } else if (ch < 0x800) {
            bytes = 2;
        } else if (ch >= kFirstSupplementary && ch <= kMaxCodePoint) {
            bytes = 4;
        } else {
            bytes = 3;
            if (ch > kMaxCodePoint) ch = kReplacement;
        }
        if (targetEnd - target < bytes) {
            source = characterStart;
            result = targetExhausted;
            break;
        }
        for (int i = bytes - 1; i > 0; --i) {
            target[i] = static_cast<unsigned char>((ch & 0x3F) | 0x80);
            ch >>= 6;
        }
        target[0] = static_cast<unsigned char>(ch | kLeadMark[bytes]);
        target += bytes;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult CConvertUTF::ConvertUTF8toUTF16(const unsigned char** sourceStart,
                                                 const unsigned char* sourceEnd,
                                                 unsigned short** targetStart,
                                                 unsigned short* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const unsigned char* source = *sourceStart;
    unsigned short* target = *targetStart;
    unsigned short local[2 * kChunkCharacters];
    while (source < sourceEnd) {
        if (targetEnd - target >= static_cast<ptrdiff_t>(2 * kChunkCharacters)) {
            const unsigned char* const chunkStart = source;
            const size_t produced = FastUtf8ToUtf16(source, sourceEnd, local);
            std::memcpy(target, local, produced * sizeof local[0]);
            target += produced;
            if (source != chunkStart && sourceEnd - source >= 4) continue;
            if (source >= sourceEnd) break;
        }

        const int following = FollowingBytes(*source);
        if (following >= sourceEnd - source) {
            result = sourceExhausted;
            break;
        }
        if (!IsWellFormed(source, following + 1)) {
            result = sourceIllegal;
            break;
        }
        uint32_t ch = 0;
        for (int i = 0; i <= following; ++i) ch = (ch << 6) + source[i];
        ch -= kDecodeOffset[following];

        if (target >= targetEnd) {
            result = targetExhausted;
            break;
        }
        if (ch < kFirstSupplementary) {
            if (ch >= kHighFirst && ch <= kLowLast) {
                if (flags == strictConversion) {
                    result = sourceIllegal;
                    break;
                }
                *target++ = kReplacement;
            } else {
                *target++ = static_cast<unsigned short>(ch);
            }
        } else if (ch > kMaxCodePoint) {
            if (flags == strictConversion) {
                result = sourceIllegal;
                break;
            }
            *target++ = kReplacement;
        } else {
            if (targetEnd - target < 2) {
                result = targetExhausted;
                break;
            }
            ch -= kFirstSupplementary;
            *target++ = static_cast<unsigned short>((ch >> 10) + kHighFirst);
            *target++ = static_cast<unsigned short>((ch & 0x3FF) + kLowFirst);
        }
        source += following + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool CConvertUTF::UTF16ToUTF8(unsigned char* target, long targetBytes,
                              const unsigned short* source, long sourceUnits) {
    if (targetBytes < 0 || sourceUnits < 0) return false;
    if ((target == nullptr && targetBytes != 0) || (source == nullptr && sourceUnits != 0)) {
        return false;
    }
    const unsigned short* from = source;
    unsigned char* to = target;
    return ConvertUTF16toUTF8(&from, source + sourceUnits, &to, target + targetBytes,
                              lenientConversion) == conversionOK;
}

bool CConvertUTF::UTF8ToUTF16(unsigned short* target, long targetUnits,
                              const unsigned char* source, long sourceBytes) {
    if (targetUnits < 0 || sourceBytes < 0) return false;
    if ((target == nullptr && targetUnits != 0) || (source == nullptr && sourceBytes != 0)) {
        return false;
    }
    const unsigned char* from = source;
    unsigned short* to = target;
    return ConvertUTF8toUTF16(&from, source + sourceBytes, &to, target + targetUnits,
                              lenientConversion) == conversionOK;
}

namespace {

// Converts units into a scratch area that always has room (three bytes per unit at most)
// and keeps the bytes before the first 0 byte.
std::string UnitsToUtf8UpToZero(const unsigned short* source, size_t units) {
    if (source == nullptr || units == 0) return std::string();
    if (units > std::numeric_limits<size_t>::max() / 4) return std::string();
    const size_t scratchBytes = 4 * units;
    std::unique_ptr<unsigned char[]> scratch(new unsigned char[scratchBytes]);
    const unsigned short* from = source;
    unsigned char* to = scratch.get();
    CConvertUTF::ConvertUTF16toUTF8(&from, source + units, &to, scratch.get() + scratchBytes,
                                    lenientConversion);
    const size_t converted = static_cast<size_t>(to - scratch.get());
    const void* zero = std::memchr(scratch.get(), 0, converted);
    const size_t kept =
        zero != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - scratch.get())
                        : converted;
    return std::string(reinterpret_cast<const char*>(scratch.get()), kept);
}

}  // namespace

std::string CConvertUTF::UTF16SToUTF8S(const unsigned short* source, long units) {
    if (units <= 0) return std::string();
    return UnitsToUtf8UpToZero(source, static_cast<size_t>(units));
}

std::string CConvertUTF::UTF16SToUTF8S(const UTF16String& source) {
    return UnitsToUtf8UpToZero(source.c_str(), source.size() + 1);  // with its terminator
}

UTF16String CConvertUTF::UTF8SToUTF16S(const std::string& source) {
    const size_t units = source.size() + 1;  // one unit per byte at most, and the terminator
    std::unique_ptr<unsigned short[]> scratch(new unsigned short[units]);
    const unsigned char* from = reinterpret_cast<const unsigned char*>(source.c_str());
    unsigned short* to = scratch.get();
    ConvertUTF8toUTF16(&from, from + units, &to, scratch.get() + units, lenientConversion);
    const size_t converted = static_cast<size_t>(to - scratch.get());
    size_t kept = 0;
    while (kept < converted && scratch[kept] != 0) ++kept;
    return UTF16String(scratch.get(), kept);
}

std::string CConvertUTF::UTF16LEBytesToUTF8S(std::span<const uint8_t> field) {
    const size_t units = field.size() / 2;
    if (units == 0) return std::string();
    std::unique_ptr<unsigned short[]> decoded(new unsigned short[units]);
    for (size_t i = 0; i < units; ++i) {
        decoded[i] = static_cast<unsigned short>(field[2 * i] | field[2 * i + 1] << 8);
    }
    return UnitsToUtf8UpToZero(decoded.get(), units);
}
