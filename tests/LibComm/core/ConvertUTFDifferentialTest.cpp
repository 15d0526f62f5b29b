// The converters' block-at-a-time paths against a plain character-at-a-time model of the
// same rules, on long random texts: same result, same cursors, same output, and nothing
// written past the output cursor.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Library/LibComm/ConvertUTF.h"

namespace {

using Units = std::vector<unsigned short>;
using Bytes = std::vector<unsigned char>;

struct Outcome {
    ConversionResult result;
    size_t consumed;
    std::vector<uint32_t> written;
    bool operator==(const Outcome&) const = default;
};

// The rules one character at a time, with no shortcuts.
Outcome ModelUtf16ToUtf8(const Units& in, size_t room, ConversionFlags flags) {
    Outcome out{conversionOK, 0, {}};
    size_t i = 0;
    while (i < in.size()) {
        uint32_t c = in[i];
        size_t used = 1;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == in.size()) return {sourceExhausted, i, out.written};
            if (in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
                used = 2;
            } else if (flags == strictConversion) {
                return {sourceIllegal, i, out.written};
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF && flags == strictConversion) {
            return {sourceIllegal, i, out.written};
        }
        Bytes bytes;
        if (c < 0x80) {
            bytes = {static_cast<unsigned char>(c)};
        } else if (c < 0x800) {
            bytes = {static_cast<unsigned char>(0xC0 | c >> 6),
                     static_cast<unsigned char>(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            bytes = {static_cast<unsigned char>(0xE0 | c >> 12),
                     static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<unsigned char>(0x80 | (c & 0x3F))};
        } else {
            bytes = {static_cast<unsigned char>(0xF0 | c >> 18),
                     static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)),
                     static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<unsigned char>(0x80 | (c & 0x3F))};
        }
        if (out.written.size() + bytes.size() > room) return {targetExhausted, i, out.written};
        out.written.insert(out.written.end(), bytes.begin(), bytes.end());
        i += used;
    }
    out.consumed = i;
    return out;
}

// Well-formed sequences never decode to a surrogate or past U+10FFFF, so the mode never
// matters in this direction.
Outcome ModelUtf8ToUtf16(const Bytes& in, size_t room) {
    Outcome out{conversionOK, 0, {}};
    size_t i = 0;
    while (i < in.size()) {
        const unsigned lead = in[i];
        const size_t length = lead < 0x80   ? 1
                              : lead < 0xC0 ? 1
                              : lead < 0xE0 ? 2
                              : lead < 0xF0 ? 3
                              : lead < 0xF8 ? 4
                              : lead < 0xFC ? 5
                                            : 6;
        if (length - 1 >= in.size() - i) return {sourceExhausted, i, out.written};
        bool ok = length <= 4 && !(lead >= 0x80 && lead < 0xC2) && lead <= 0xF4;
        for (size_t k = 1; ok && k < length; ++k) ok = in[i + k] >= 0x80 && in[i + k] <= 0xBF;
        if (ok && length >= 2) {
            const unsigned second = in[i + 1];
            ok = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second > 0x9F) &&
                 !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second > 0x8F);
        }
        if (!ok) return {sourceIllegal, i, out.written};
        uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) c = c << 6 | (in[i + k] & 0x3F);
        const size_t units = c >= 0x10000 ? 2 : 1;
        if (out.written.size() + units > room) return {targetExhausted, i, out.written};
        if (units == 2) {
            out.written.push_back(0xD800 + ((c - 0x10000) >> 10));
            out.written.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out.written.push_back(c);
        }
        i += length;
    }
    out.consumed = i;
    return out;
}

constexpr unsigned char kUntouched = 0xEE;

Outcome RunUtf16ToUtf8(const Units& in, size_t room, ConversionFlags flags, bool& spilled) {
    Bytes target(room + 32, kUntouched);
    const unsigned short* from = in.data();
    unsigned char* to = target.data();
    const ConversionResult result = CConvertUTF::ConvertUTF16toUTF8(
        &from, in.data() + in.size(), &to, target.data() + room, flags);
    const size_t written = static_cast<size_t>(to - target.data());
    spilled = std::any_of(target.begin() + static_cast<ptrdiff_t>(written), target.end(),
                          [](unsigned char b) { return b != kUntouched; });
    return {result, static_cast<size_t>(from - in.data()),
            std::vector<uint32_t>(target.data(), to)};
}

Outcome RunUtf8ToUtf16(const Bytes& in, size_t room, ConversionFlags flags, bool& spilled) {
    Units target(room + 32, 0xEEEE);
    const unsigned char* from = in.data();
    unsigned short* to = target.data();
    const ConversionResult result = CConvertUTF::ConvertUTF8toUTF16(
        &from, in.data() + in.size(), &to, target.data() + room, flags);
    const size_t written = static_cast<size_t>(to - target.data());
    spilled = std::any_of(target.begin() + static_cast<ptrdiff_t>(written), target.end(),
                          [](unsigned short u) { return u != 0xEEEE; });
    return {result, static_cast<size_t>(from - in.data()),
            std::vector<uint32_t>(target.data(), to)};
}

// Mostly well-formed text of every width, with rare damage of the kinds the rules name.
Units RandomUtf16(std::mt19937& random, size_t length, bool damage) {
    Units units;
    std::uniform_int_distribution<int> kind(0, 99);
    while (units.size() < length) {
        const int k = kind(random);
        if (k < 5) {
            // Where the encoded width changes.
            const unsigned short edges[] = {0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF, 1};
            units.push_back(edges[random() % 8]);
        } else if (k < 40)
            units.push_back(static_cast<unsigned short>(0x20 + random() % 0x5F));
        else if (k < 60)
            units.push_back(static_cast<unsigned short>(0x80 + random() % 0x780));
        else if (k < 85)
            units.push_back(static_cast<unsigned short>(0x800 + random() % 0xD000));
        else if (k < 95) {
            units.push_back(static_cast<unsigned short>(0xD800 + random() % 0x400));
            units.push_back(static_cast<unsigned short>(0xDC00 + random() % 0x400));
        } else if (damage && k < 97)
            units.push_back(static_cast<unsigned short>(0xD800 + random() % 0x800));
        else if (k < 98)
            units.push_back(static_cast<unsigned short>(0xE000 + random() % 0x2000));
        else
            units.push_back(0);
    }
    return units;
}

Bytes RandomUtf8(std::mt19937& random, size_t length, bool damage) {
    Bytes bytes;
    std::uniform_int_distribution<int> kind(0, 199);
    while (bytes.size() < length) {
        const int k = kind(random);
        if (damage && k < 3) {
            bytes.push_back(static_cast<unsigned char>(random()));  // any byte at all
            continue;
        }
        if (damage && k < 5) {
            const unsigned char trouble[][3] = {{0xC0, 0x80, 0},
                                                {0xED, 0xA0, 0x80},
                                                {0xE0, 0x9F, 0xBF},
                                                {0xF4, 0x90, 0x80},
                                                {0xE4, 0x41, 0}};
            const auto& t = trouble[random() % 5];
            bytes.insert(bytes.end(), t, t + (t[2] == 0 ? 2 : 3));
            continue;
        }
        const Units one = RandomUtf16(random, 1, false);
        unsigned char encoded[8];
        const unsigned short* from = one.data();
        unsigned char* to = encoded;
        CConvertUTF::ConvertUTF16toUTF8(&from, one.data() + one.size(), &to, encoded + 8,
                                        strictConversion);
        bytes.insert(bytes.end(), encoded, to);
    }
    return bytes;
}

TEST(ConvertUTFDifferential, Utf16ToUtf8MatchesTheModel) {
    std::mt19937 random(1103);
    for (int round = 0; round < 300; ++round) {
        const bool damage = round % 3 == 0;
        const Units in = RandomUtf16(random, random() % 1500, damage);
        const size_t full = 3 * in.size() + 8;
        for (size_t room : {full, static_cast<size_t>(random() % (full + 1))}) {
            for (ConversionFlags flags : {strictConversion, lenientConversion}) {
                bool spilled = false;
                const Outcome got = RunUtf16ToUtf8(in, room, flags, spilled);
                ASSERT_EQ(ModelUtf16ToUtf8(in, room, flags), got)
                    << "round " << round << " room " << room;
                ASSERT_FALSE(spilled) << "round " << round;
            }
        }
    }
}

TEST(ConvertUTFDifferential, Utf8ToUtf16MatchesTheModel) {
    std::mt19937 random(2207);
    for (int round = 0; round < 300; ++round) {
        const bool damage = round % 3 == 0;
        const Bytes in = RandomUtf8(random, random() % 2000, damage);
        const size_t full = in.size() + 8;
        for (size_t room : {full, static_cast<size_t>(random() % (full + 1))}) {
            for (ConversionFlags flags : {strictConversion, lenientConversion}) {
                bool spilled = false;
                const Outcome got = RunUtf8ToUtf16(in, room, flags, spilled);
                ASSERT_EQ(ModelUtf8ToUtf16(in, room), got) << "round " << round << " room " << room;
                ASSERT_FALSE(spilled) << "round " << round;
            }
        }
    }
}

}  // namespace
