#include "Library/LibComm/ConvertUTF.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
// 4-, 16- or 32-byte stores and copy out only what they produced, so that nothing past the
// returned cursor is touched. Anything else (surrogate trouble, malformed bytes, the last
// bytes of either buffer) goes one character at a time through the exact path. With AVX2,
// blocks of 16 units or 32 bytes are converted at once; the results are the same.
static_assert(std::endian::native == std::endian::little, "the fast paths store little-endian");
constexpr size_t kChunkUnits = 1024;  // UTF-16 units per fast call; at most 3 bytes each
constexpr size_t kChunkBytes = 1024;  // UTF-8 bytes per fast call; at most 1 unit each
constexpr size_t kMinChunk = 64;      // below this the exact path is as quick
constexpr size_t kStoreSlack = 16;    // one vector store past the last character

struct Utf8LeadInfo {
    uint8_t length;       // 0 for bytes that cannot lead
    uint8_t secondFirst;  // allowed range of the second byte
    uint8_t secondLast;
};

constexpr std::array<Utf8LeadInfo, 256> MakeLeadTable() {
    std::array<Utf8LeadInfo, 256> table{};
    for (int lead = 0; lead < 256; ++lead) {
        Utf8LeadInfo info{0, 0x80, 0xBF};
        if (lead < 0x80)
            info = {1, 0x00, 0xFF};
        else if (lead >= 0xC2 && lead <= 0xDF)
            info.length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            info.length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            info.length = 4;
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

// One character from s (at least 4 readable bytes) to o (room for 2 units); false, with
// nothing consumed, when the sequence is not well formed.
inline bool ScalarUtf8Character(const unsigned char*& s, unsigned short*& o) {
    uint32_t w;
    std::memcpy(&w, s, 4);
    const uint32_t lead = w & 0xFF;
    const Utf8LeadInfo info = kLeadTable[lead];
    const uint32_t second = (w >> 8) & 0xFF;
    if ((w & kFollowingMask[info.length]) != kFollowingValue[info.length] ||
        second < info.secondFirst || second > info.secondLast) {
        return false;
    }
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
    return true;
}

// Units from s while they need no care and s < end (a pair may read one unit past end,
// never past limit); 4 bytes stored per character.
inline void ScalarUtf16Run(const unsigned short*& s, const unsigned short* end,
                           const unsigned short* limit, unsigned char*& o) {
    while (s < end) {
        const uint32_t c = *s;
        if ((c & 0xF800) == 0xD800) {
            if (c > kHighLast || s + 1 >= limit || (s[1] & 0xFC00) != kLowFirst) return;
            const uint32_t cp = ((c - kHighFirst) << 10) + (s[1] - kLowFirst) + kFirstSupplementary;
            const uint32_t four = 0x808080F0u | (cp >> 18) | ((cp >> 12) & 0x3F) << 8 |
                                  ((cp >> 6) & 0x3F) << 16 | (cp & 0x3F) << 24;
            std::memcpy(o, &four, 4);
            o += 4;
            s += 2;
            continue;
        }
        // Without branches: mixed scripts would defeat the predictor on every word.
        const uint32_t atLeast2 = (0x7Fu - c) >> 31;   // c >= 0x80
        const uint32_t atLeast3 = (0x7FFu - c) >> 31;  // c >= 0x800
        const uint32_t two = 0x80C0u | (c >> 6) | (c & 0x3F) << 8;
        const uint32_t three = 0x8080E0u | (c >> 12) | ((c >> 6) & 0x3F) << 8 | (c & 0x3F) << 16;
        uint32_t bytes = c ^ ((c ^ two) & (0u - atLeast2));
        bytes ^= (bytes ^ three) & (0u - atLeast3);
        std::memcpy(o, &bytes, 4);
        o += 1 + atLeast2 + atLeast3;
        ++s;
    }
}

#if defined(__x86_64__)

struct Shuffle {
    uint8_t index[16];
    uint8_t length;
};

// Packs four 32-bit lanes of 1-3 encoded bytes each; indexed by the lanes' "2 or more
// bytes" bits and, four bits up, their "3 bytes" bits.
constexpr std::array<Shuffle, 256> MakeUtf8PackTable() {
    std::array<Shuffle, 256> table{};
    for (unsigned key = 0; key < 256; ++key) {
        Shuffle entry{};
        for (uint8_t& index : entry.index) index = 0x80;
        uint8_t out = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            const unsigned length = 1 + ((key >> lane) & 1) + ((key >> (lane + 4)) & 1);
            for (unsigned b = 0; b < length; ++b)
                entry.index[out++] = static_cast<uint8_t>(4 * lane + b);
        }
        entry.length = out;
        table[key] = entry;
    }
    return table;
}
// Packs the kept 16-bit lanes of eight; indexed by the bits of the lanes to keep.
constexpr std::array<Shuffle, 256> MakeUnitPackTable() {
    std::array<Shuffle, 256> table{};
    for (unsigned key = 0; key < 256; ++key) {
        Shuffle entry{};
        for (uint8_t& index : entry.index) index = 0x80;
        uint8_t out = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (((key >> lane) & 1) == 0) continue;
            entry.index[out++] = static_cast<uint8_t>(2 * lane);
            entry.index[out++] = static_cast<uint8_t>(2 * lane + 1);
        }
        entry.length = out / 2;
        table[key] = entry;
    }
    return table;
}
constexpr std::array<Shuffle, 256> kUtf8Pack = MakeUtf8PackTable();
constexpr std::array<Shuffle, 256> kUnitPack = MakeUnitPackTable();

// Eight units as 32-bit lanes, 1-3 bytes each: two four-lane packs in one shuffle.
__attribute__((target("avx2"), always_inline)) inline unsigned char* EncodeEightUnits(
    __m256i c, unsigned char* o) {
    const __m256i low6 = _mm256_set1_epi32(0x3F);
    const __m256i two =
        _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(0x80C0), _mm256_srli_epi32(c, 6)),
                        _mm256_slli_epi32(_mm256_and_si256(c, low6), 8));
    const __m256i three = _mm256_or_si256(
        _mm256_or_si256(_mm256_set1_epi32(0x8080E0), _mm256_srli_epi32(c, 12)),
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(c, 6), low6), 8),
                        _mm256_slli_epi32(_mm256_and_si256(c, low6), 16)));
    const __m256i atLeast2 = _mm256_cmpgt_epi32(c, _mm256_set1_epi32(0x7F));
    const __m256i atLeast3 = _mm256_cmpgt_epi32(c, _mm256_set1_epi32(0x7FF));
    const __m256i multi = _mm256_blendv_epi8(two, three, atLeast3);
    const __m256i encoded = _mm256_blendv_epi8(c, multi, atLeast2);
    const unsigned wide = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(atLeast2)));
    const unsigned widest =
        static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(atLeast3)));
    const Shuffle& first = kUtf8Pack[(wide & 0xF) | (widest & 0xF) << 4];
    const Shuffle& second = kUtf8Pack[(wide >> 4) | (widest >> 4) << 4];
    const __m256i order = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first.index))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(second.index)), 1);
    const __m256i packed = _mm256_shuffle_epi8(encoded, order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
    o += first.length;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_extracti128_si256(packed, 1));
    return o + second.length;
}

// Blocks of 16 units; a block with a surrogate goes on in smaller steps.
__attribute__((target("avx2"))) void VectorUtf16ToUtf8(const unsigned short*& s,
                                                       const unsigned short* end,
                                                       const unsigned short* limit,
                                                       unsigned char*& o) {
    while (end - s >= 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i surrogate = _mm256_cmpeq_epi16(_mm256_and_si256(v, _mm256_set1_epi16(-0x800)),
                                                     _mm256_set1_epi16(-0x2800));
        const unsigned surrogates = static_cast<unsigned>(_mm256_movemask_epi8(surrogate));
        if (surrogates != 0) {
            const int first = std::countr_zero(surrogates) / 2;
            if (first >= 8) {
                o = EncodeEightUnits(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(v)), o);
                s += 8;
                continue;
            }
            const unsigned short* const through = s + first + 2;
            ScalarUtf16Run(s, through, limit, o);
            if (s < through) return;
            continue;
        }
        o = EncodeEightUnits(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(v)), o);
        o = EncodeEightUnits(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1)), o);
        s += 16;
    }
}

__attribute__((target("avx2"), always_inline)) inline __m256i AtLeast(__m256i flipped,
                                                                      uint8_t first) {
    return _mm256_cmpgt_epi8(flipped, _mm256_set1_epi8(static_cast<char>((first - 1) ^ 0x80)));
}

// Sixteen positions as 16-bit lanes, each decoded as if it led a character of up to three
// bytes; the lanes in keep are packed to o.
__attribute__((target("avx2"), always_inline)) inline unsigned short* DecodeSixteenLeads(
    __m128i lead, __m128i next, __m128i third, __m128i two, __m128i three, unsigned keep,
    unsigned short* o) {
    const __m256i b0 = _mm256_cvtepu8_epi16(lead), b1 = _mm256_cvtepu8_epi16(next);
    const __m256i b2 = _mm256_cvtepu8_epi16(third);
    const __m256i is2 = _mm256_cvtepi8_epi16(two), is3 = _mm256_cvtepi8_epi16(three);
    const __m256i low6 = _mm256_set1_epi16(0x3F);
    const __m256i cp2 =
        _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0x1F)), 6),
                        _mm256_and_si256(b1, low6));
    const __m256i cp3 =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(b0, 12),
                                        _mm256_slli_epi16(_mm256_and_si256(b1, low6), 6)),
                        _mm256_and_si256(b2, low6));
    const __m256i units = _mm256_blendv_epi8(_mm256_blendv_epi8(b0, cp2, is2), cp3, is3);
    const Shuffle& first = kUnitPack[keep & 0xFF];
    const Shuffle& second = kUnitPack[keep >> 8];
    const __m256i order = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first.index))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(second.index)), 1);
    const __m256i packed = _mm256_shuffle_epi8(units, order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
    o += first.length;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_extracti128_si256(packed, 1));
    return o + second.length;
}

// Blocks of 32 bytes while 34 are readable. Each block's window runs to its last character
// start, or to the first lead the scalar decoder must take (four bytes, or refused); the
// window is checked as a whole (leads, continuation bytes, the narrowed second bytes after
// E0 and ED) and decoded at once, else one character goes through the scalar decoder.
__attribute__((target("avx2"))) void VectorUtf8ToUtf16(const unsigned char*& s,
                                                       const unsigned char* end,
                                                       unsigned short*& o) {
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    while (end - s >= 34) {
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const unsigned nonAscii = static_cast<unsigned>(_mm256_movemask_epi8(b0));
        if (nonAscii == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                                _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b0)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16),
                                _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b0, 1)));
            o += 32;
            s += 32;
            continue;
        }
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 1));
        const __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2));
        const __m256i f0 = _mm256_xor_si256(b0, flip), f1 = _mm256_xor_si256(b1, flip);
        const __m256i geC0 = AtLeast(f0, 0xC0), geC2 = AtLeast(f0, 0xC2);
        const __m256i geE0 = AtLeast(f0, 0xE0), geF0 = AtLeast(f0, 0xF0);
        const __m256i lead2 = _mm256_andnot_si256(geE0, geC2);
        const __m256i lead3 = _mm256_andnot_si256(geF0, geE0);
        const __m256i secondHigh = AtLeast(f1, 0xA0);
        const __m256i badSecond = _mm256_or_si256(
            _mm256_andnot_si256(secondHigh,
                                _mm256_cmpeq_epi8(b0, _mm256_set1_epi8(static_cast<char>(0xE0)))),
            _mm256_and_si256(secondHigh,
                             _mm256_cmpeq_epi8(b0, _mm256_set1_epi8(static_cast<char>(0xED)))));
        const uint64_t continuation = nonAscii & ~static_cast<unsigned>(_mm256_movemask_epi8(geC0));
        const uint64_t starts = ~continuation & 0xFFFFFFFFu;
        const uint64_t l2 = static_cast<unsigned>(_mm256_movemask_epi8(lead2));
        const uint64_t l3 = static_cast<unsigned>(_mm256_movemask_epi8(lead3));
        const uint64_t other = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_or_si256(_mm256_andnot_si256(geC2, geC0), geF0)));
        const uint64_t later = starts & ~uint64_t{1};
        const int windowEnd = other != 0   ? std::countr_zero(other)
                              : later != 0 ? 63 - std::countl_zero(later)
                                           : 0;
        const uint64_t window = (uint64_t{1} << windowEnd) - 1;
        const uint64_t expected = (l2 & window) << 1 | (l3 & window) << 1 | (l3 & window) << 2;
        const bool vectorOk =
            windowEnd != 0 && (continuation & window) == expected &&
            (static_cast<unsigned>(_mm256_movemask_epi8(badSecond)) & window) == 0;
        if (!vectorOk) {
            if (!ScalarUtf8Character(s, o)) return;
            continue;
        }
        const unsigned keep = static_cast<unsigned>(starts & window);
        o = DecodeSixteenLeads(_mm256_castsi256_si128(b0), _mm256_castsi256_si128(b1),
                               _mm256_castsi256_si128(b2), _mm256_castsi256_si128(lead2),
                               _mm256_castsi256_si128(lead3), keep & 0xFFFF, o);
        if (windowEnd > 16) {
            o = DecodeSixteenLeads(_mm256_extracti128_si256(b0, 1), _mm256_extracti128_si256(b1, 1),
                                   _mm256_extracti128_si256(b2, 1),
                                   _mm256_extracti128_si256(lead2, 1),
                                   _mm256_extracti128_si256(lead3, 1), keep >> 16, o);
        }
        s += windowEnd;
    }
}

bool HasAvx2() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

#endif  // __x86_64__

// Converts whole characters from up to `units` units while they need no care; returns the
// bytes written to out (room for 3 per unit, 4 more and kStoreSlack) and advances source.
size_t FastUtf16ToUtf8(const unsigned short*& source, const unsigned short* sourceEnd, size_t units,
                       unsigned char* out) {
    const unsigned short* s = source;
    const unsigned short* const end = s + std::min(units, static_cast<size_t>(sourceEnd - s));
    unsigned char* o = out;
#if defined(__x86_64__)
    if (HasAvx2()) VectorUtf16ToUtf8(s, end, sourceEnd, o);
#endif
    ScalarUtf16Run(s, end, sourceEnd, o);
    source = s;
    return static_cast<size_t>(o - out);
}

// Converts well-formed characters from up to `bytes` bytes while four are readable; returns
// the units written to out (room for 1 per byte, 2 more and kStoreSlack) and advances source.
size_t FastUtf8ToUtf16(const unsigned char*& source, const unsigned char* sourceEnd, size_t bytes,
                       unsigned short* out) {
    const unsigned char* s = source;
    const unsigned char* const end = s + std::min(bytes, static_cast<size_t>(sourceEnd - s));
    unsigned short* o = out;
#if defined(__x86_64__)
    if (HasAvx2()) VectorUtf8ToUtf16(s, end, o);
#endif
    while (s < end && sourceEnd - s >= 4 && ScalarUtf8Character(s, o)) {
    }
    source = s;
    return static_cast<size_t>(o - out);
}

// Free target space; none when a caller hands an end before the start.
template <typename T>
size_t Room(const T* target, const T* targetEnd) {
    return targetEnd > target ? static_cast<size_t>(targetEnd - target) : 0;
}

}  // namespace

ConversionResult CConvertUTF::ConvertUTF16toUTF8(const unsigned short** sourceStart,
                                                 const unsigned short* sourceEnd,
                                                 unsigned char** targetStart,
                                                 unsigned char* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const unsigned short* source = *sourceStart;
    unsigned char* target = *targetStart;
    unsigned char local[3 * kChunkUnits + 4 + kStoreSlack];
    while (source < sourceEnd) {
        // A pair that straddles the chunk's end adds at most 4 bytes.
        const size_t units = std::min(kChunkUnits, Room(target, targetEnd) / 3);
        if (units >= kMinChunk + 2) {
            const unsigned short* const before = source;
            const size_t produced = FastUtf16ToUtf8(source, sourceEnd, units - 2, local);
            std::memcpy(target, local, produced);
            target += produced;
            if (source >= sourceEnd) break;
            if (source != before) continue;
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
    unsigned short local[kChunkBytes + 2 + kStoreSlack];
    while (source < sourceEnd) {
        // A character that straddles the chunk's end adds at most 2 units.
        const size_t bytes = std::min(kChunkBytes, Room(target, targetEnd));
        if (bytes >= kMinChunk + 2) {
            const unsigned char* const before = source;
            const size_t produced = FastUtf8ToUtf16(source, sourceEnd, bytes - 2, local);
            std::memcpy(target, local, produced * sizeof local[0]);
            target += produced;
            if (source >= sourceEnd) break;
            if (source != before) continue;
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

bool CConvertUTF::UTF16ToUTF8(unsigned char* target, long targetBytes, const unsigned short* source,
                              long sourceUnits) {
    if (targetBytes < 0 || sourceUnits < 0) return false;
    if ((target == nullptr && targetBytes != 0) || (source == nullptr && sourceUnits != 0)) {
        return false;
    }
    const unsigned short* from = source;
    unsigned char* to = target;
    return ConvertUTF16toUTF8(&from, source + sourceUnits, &to, target + targetBytes,
                              lenientConversion) == conversionOK;
}

bool CConvertUTF::UTF8ToUTF16(unsigned short* target, long targetUnits, const unsigned char* source,
                              long sourceBytes) {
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
        zero != nullptr
            ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - scratch.get())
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
