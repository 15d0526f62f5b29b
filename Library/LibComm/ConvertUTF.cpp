#include "Library/LibComm/ConvertUTF.h"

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

constexpr uint64_t kAsciiMask16 = 0xFF80FF80FF80FF80ull;  // four units, any above 0x7F
constexpr uint64_t kAsciiMask8 = 0x8080808080808080ull;   // eight bytes, any above 0x7F

}  // namespace

ConversionResult CConvertUTF::ConvertUTF16toUTF8(const unsigned short** sourceStart,
                                                 const unsigned short* sourceEnd,
                                                 unsigned char** targetStart,
                                                 unsigned char* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const unsigned short* source = *sourceStart;
    unsigned char* target = *targetStart;
    while (source < sourceEnd) {
        // Runs of ASCII, four units at a time: the common case of names and paths.
        while (sourceEnd - source >= 4 && targetEnd - target >= 4) {
            uint64_t units;
            std::memcpy(&units, source, sizeof units);
            if ((units & kAsciiMask16) != 0) break;
            target[0] = static_cast<unsigned char>(source[0]);
            target[1] = static_cast<unsigned char>(source[1]);
            target[2] = static_cast<unsigned char>(source[2]);
            target[3] = static_cast<unsigned char>(source[3]);
            source += 4;
            target += 4;
        }
        if (source >= sourceEnd) break;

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
    while (source < sourceEnd) {
        while (sourceEnd - source >= 8 && targetEnd - target >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, source, sizeof bytes);
            if ((bytes & kAsciiMask8) != 0) break;
            for (int i = 0; i < 8; ++i) target[i] = source[i];
            source += 8;
            target += 8;
        }
        if (source >= sourceEnd) break;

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
