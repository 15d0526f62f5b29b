// UTF-16/UTF-8 conversion: the cursor converters' results and cursors, the lenient wrappers,
// and inputs that must never make them read or write outside their buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Library/LibComm/ConvertUTF.h"

namespace {

using Units = std::vector<unsigned short>;
using Bytes = std::vector<unsigned char>;

struct ToUtf8Case {
    const char* name;
    Units source;
    ConversionFlags flags;
    size_t targetBytes;
    ConversionResult result;
    Bytes written;
    size_t unitsConsumed;
};

TEST(ConvertUTF16toUTF8, ResultsOutputAndCursors) {
    const ToUtf8Case cases[] = {
        {"ascii", {0x41, 0x62}, lenientConversion, 8, conversionOK, {0x41, 0x62}, 2},
        {"long ascii run",
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'},
         lenientConversion,
         9,
         conversionOK,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'},
         9},
        {"two and three bytes",
         {0xE9, 0x3B1, 0x4E2D},
         lenientConversion,
         8,
         conversionOK,
         {0xC3, 0xA9, 0xCE, 0xB1, 0xE4, 0xB8, 0xAD},
         3},
        {"surrogate pair",
         {0xD83D, 0xDE00},
         strictConversion,
         4,
         conversionOK,
         {0xF0, 0x9F, 0x98, 0x80},
         2},
        {"zero unit converted",
         {0x41, 0, 0x42},
         lenientConversion,
         3,
         conversionOK,
         {0x41, 0, 0x42},
         3},
        {"lone high kept when lenient",
         {0xD83D, 0x41},
         lenientConversion,
         8,
         conversionOK,
         {0xED, 0xA0, 0xBD, 0x41},
         2},
        {"lone high refused when strict",
         {0x41, 0xD83D, 0x41},
         strictConversion,
         8,
         sourceIllegal,
         {0x41},
         1},
        {"lone low kept when lenient",
         {0xDE00},
         lenientConversion,
         8,
         conversionOK,
         {0xED, 0xB8, 0x80},
         1},
        {"lone low refused when strict", {0xDE00}, strictConversion, 8, sourceIllegal, {}, 0},
        {"ends with high surrogate",
         {0x41, 0xD83D},
         lenientConversion,
         8,
         sourceExhausted,
         {0x41},
         1},
        {"target full before 3 bytes",
         {0x41, 0x4E2D},
         lenientConversion,
         3,
         targetExhausted,
         {0x41},
         1},
        {"target full before pair", {0xD83D, 0xDE00}, lenientConversion, 3, targetExhausted, {}, 0},
        {"target full in ascii run",
         {'a', 'b', 'c', 'd', 'e', 'f'},
         lenientConversion,
         5,
         targetExhausted,
         {'a', 'b', 'c', 'd', 'e'},
         5},
        {"empty target", {0x41}, lenientConversion, 0, targetExhausted, {}, 0},
        {"empty source", {}, lenientConversion, 0, conversionOK, {}, 0},
    };
    for (const ToUtf8Case& c : cases) {
        // Exactly sized heap buffers, so the address sanitizer sees any step outside them.
        std::unique_ptr<unsigned short[]> source(new unsigned short[c.source.size() + 1]);
        std::copy(c.source.begin(), c.source.end(), source.get());
        std::unique_ptr<unsigned char[]> target(new unsigned char[c.targetBytes + 1]);
        const unsigned short* from = source.get();
        unsigned char* to = target.get();
        EXPECT_EQ(c.result,
                  CConvertUTF::ConvertUTF16toUTF8(&from, source.get() + c.source.size(), &to,
                                                  target.get() + c.targetBytes, c.flags))
            << c.name;
        EXPECT_EQ(c.unitsConsumed, static_cast<size_t>(from - source.get())) << c.name;
        EXPECT_EQ(c.written, Bytes(target.get(), to)) << c.name;
    }
}

struct ToUtf16Case {
    const char* name;
    Bytes source;
    ConversionFlags flags;
    size_t targetUnits;
    ConversionResult result;
    Units written;
    size_t bytesConsumed;
};

TEST(ConvertUTF8toUTF16, ResultsOutputAndCursors) {
    const ToUtf16Case cases[] = {
        {"ascii run",
         {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         strictConversion,
         10,
         conversionOK,
         {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         10},
        {"two three four",
         {0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80},
         strictConversion,
         8,
         conversionOK,
         {0xE9, 0x4E2D, 0xD83D, 0xDE00},
         9},
        {"largest code point",
         {0xF4, 0x8F, 0xBF, 0xBF},
         strictConversion,
         2,
         conversionOK,
         {0xDBFF, 0xDFFF},
         4},
        // After ED the second byte is at most 9F, so an encoded surrogate is malformed and
        // stops the conversion in either mode.
        {"encoded surrogate lenient",
         {0xED, 0xA0, 0x80, 0x41},
         lenientConversion,
         4,
         sourceIllegal,
         {},
         0},
        {"overlong two bytes", {0x41, 0xC0, 0x80}, lenientConversion, 4, sourceIllegal, {0x41}, 1},
        {"overlong three bytes", {0xE0, 0x80, 0x80}, lenientConversion, 4, sourceIllegal, {}, 0},
        {"overlong four bytes",
         {0xF0, 0x8F, 0xBF, 0xBF},
         lenientConversion,
         4,
         sourceIllegal,
         {},
         0},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, lenientConversion, 4, sourceIllegal, {}, 0},
        {"lead above F4", {0xF5, 0x80, 0x80, 0x80}, lenientConversion, 4, sourceIllegal, {}, 0},
        {"stray continuation", {0x41, 0x80, 0x41}, lenientConversion, 4, sourceIllegal, {0x41}, 1},
        {"bad continuation", {0xC3, 0x41}, lenientConversion, 4, sourceIllegal, {}, 0},
        {"ED then ascii", {0xED, 0x41, 0x80}, lenientConversion, 4, sourceIllegal, {}, 0},
        {"five byte form",
         {0xF8, 0x88, 0x80, 0x80, 0x80},
         lenientConversion,
         4,
         sourceIllegal,
         {},
         0},
        {"truncated three bytes",
         {0x41, 0xE4, 0xB8},
         lenientConversion,
         4,
         sourceExhausted,
         {0x41},
         1},
        {"truncated five byte lead", {0xF8, 0x88}, lenientConversion, 4, sourceExhausted, {}, 0},
        {"lone lead at end", {0xF0}, lenientConversion, 4, sourceExhausted, {}, 0},
        {"no room for pair",
         {0x41, 0xF0, 0x9F, 0x98, 0x80},
         lenientConversion,
         2,
         targetExhausted,
         {0x41},
         1},
        {"no room at all", {0x41}, lenientConversion, 0, targetExhausted, {}, 0},
        {"target full in ascii run",
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'},
         lenientConversion,
         8,
         targetExhausted,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'},
         8},
    };
    for (const ToUtf16Case& c : cases) {
        std::unique_ptr<unsigned char[]> source(new unsigned char[c.source.size() + 1]);
        std::copy(c.source.begin(), c.source.end(), source.get());
        std::unique_ptr<unsigned short[]> target(new unsigned short[c.targetUnits + 1]);
        const unsigned char* from = source.get();
        unsigned short* to = target.get();
        EXPECT_EQ(c.result,
                  CConvertUTF::ConvertUTF8toUTF16(&from, source.get() + c.source.size(), &to,
                                                  target.get() + c.targetUnits, c.flags))
            << c.name;
        EXPECT_EQ(c.bytesConsumed, static_cast<size_t>(from - source.get())) << c.name;
        EXPECT_EQ(c.written, Units(target.get(), to)) << c.name;
    }
}

TEST(ConvertUTFCursors, TargetEndBeforeTargetWritesNothing) {
    const UTF16String text(400, 'a');
    std::vector<unsigned char> bytes(1200, 0xEE);
    const unsigned short* from = text.data();
    unsigned char* to = bytes.data() + 1000;
    EXPECT_EQ(targetExhausted,
              CConvertUTF::ConvertUTF16toUTF8(&from, text.data() + text.size(), &to, bytes.data(),
                                              lenientConversion));
    EXPECT_EQ(text.data(), from);
    const std::string utf8(400, 'a');
    std::vector<unsigned short> units(1200, 0xEEEE);
    const unsigned char* bytesFrom = reinterpret_cast<const unsigned char*>(utf8.data());
    unsigned short* unitsTo = units.data() + 1000;
    EXPECT_EQ(targetExhausted,
              CConvertUTF::ConvertUTF8toUTF16(&bytesFrom, bytesFrom + utf8.size(), &unitsTo,
                                              units.data(), lenientConversion));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0xEE; }));
    EXPECT_TRUE(
        std::all_of(units.begin(), units.end(), [](unsigned short u) { return u == 0xEEEE; }));
}

TEST(ConvertUTFWrappers, BufferWrappersSucceedOnlyOnCompleteConversion) {
    const unsigned short endsInHigh[] = {0x41, 0x42, 0xD83D};
    unsigned char bytes[16] = {};
    EXPECT_FALSE(CConvertUTF::UTF16ToUTF8(bytes, sizeof bytes, endsInHigh, 3));
    EXPECT_EQ('A', bytes[0]);
    EXPECT_EQ('B', bytes[1]);
    EXPECT_TRUE(CConvertUTF::UTF16ToUTF8(bytes, sizeof bytes, endsInHigh, 2));
    EXPECT_FALSE(CConvertUTF::UTF16ToUTF8(bytes, 1, endsInHigh, 2));
    EXPECT_FALSE(CConvertUTF::UTF16ToUTF8(bytes, -1, endsInHigh, 2));
    EXPECT_FALSE(CConvertUTF::UTF16ToUTF8(bytes, 4, endsInHigh, -2));
    EXPECT_FALSE(CConvertUTF::UTF16ToUTF8(nullptr, 4, endsInHigh, 2));
    EXPECT_TRUE(CConvertUTF::UTF16ToUTF8(nullptr, 0, nullptr, 0));

    const unsigned char emoji[] = {0xF0, 0x9F, 0x98, 0x80};
    unsigned short units[2] = {0x1111, 0x2222};
    EXPECT_FALSE(CConvertUTF::UTF8ToUTF16(units, 1, emoji, 4));
    EXPECT_EQ(0x1111, units[0]);  // nothing written for the pair
    EXPECT_TRUE(CConvertUTF::UTF8ToUTF16(units, 2, emoji, 4));
    EXPECT_EQ(0xD83D, units[0]);
    EXPECT_EQ(0xDE00, units[1]);
    EXPECT_FALSE(CConvertUTF::UTF8ToUTF16(units, 2, emoji, 3));
    EXPECT_FALSE(CConvertUTF::UTF8ToUTF16(units, 2, emoji, -4));
}

TEST(ConvertUTFWrappers, FixedWireFieldEndsAtItsFirstZeroUnit) {
    unsigned short field[32] = {'A', 'b'};
    EXPECT_EQ("Ab", CConvertUTF::UTF16SToUTF8S(field, 32));
    for (unsigned short& unit : field) unit = 0x4E2D;  // no terminator: all 32 characters
    std::string expected;
    for (int i = 0; i < 32; ++i) expected += "\xE4\xB8\xAD";
    EXPECT_EQ(expected, CConvertUTF::UTF16SToUTF8S(field, 32));
    EXPECT_EQ("", CConvertUTF::UTF16SToUTF8S(field, 0));
    EXPECT_EQ("", CConvertUTF::UTF16SToUTF8S(field, -5));
    EXPECT_EQ("", CConvertUTF::UTF16SToUTF8S(nullptr, 5));
    const unsigned short truncatedPair[] = {'x', 0xD83D};
    EXPECT_EQ("x", CConvertUTF::UTF16SToUTF8S(truncatedPair, 2));
}

TEST(ConvertUTFWrappers, StringWrappersKeepTextBeforeAStop) {
    struct Case {
        const char* name;
        std::string utf8;
        UTF16String utf16;
    } const cases[] = {
        {"mixed",
         "A\xC3\xA9\xCE\xB1\xE4\xB8\xAD\xF0\x9F\x98\x80",
         {0x41, 0xE9, 0x3B1, 0x4E2D, 0xD83D, 0xDE00}},
        {"overlong stops",
         std::string("ab\xC0\x80"
                     "cd"),
         {'a', 'b'}},
        {"truncated stops", std::string("ab\xE4\xB8"), {'a', 'b'}},
        {"embedded zero ends", std::string("ab\0cd", 5), {'a', 'b'}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.utf16, CConvertUTF::UTF8SToUTF16S(c.utf8)) << c.name;

    const UTF16String loneHigh = {0xD83D, 'A'};
    EXPECT_EQ(
        "\xED\xA0\xBD"
        "A",
        CConvertUTF::UTF16SToUTF8S(loneHigh));
    const UTF16String roundTrip = cases[0].utf16;
    EXPECT_EQ(cases[0].utf8, CConvertUTF::UTF16SToUTF8S(roundTrip));
    EXPECT_EQ(2u, UTF16String(cases[0].utf16.c_str() + 4).size());  // traits stop at the 0 unit
}

TEST(ConvertUTFWrappers, LittleEndianByteFieldIgnoresAnOddLastByte) {
    struct Case {
        const char* name;
        std::vector<uint8_t> field;
        std::string expected;
    } const cases[] = {
        {"two units", {0x41, 0x00, 0x2D, 0x4E}, "A\xE4\xB8\xAD"},
        {"odd last byte", {0x41, 0x00, 0x42}, "A"},
        {"single byte", {0x41}, ""},
        {"terminator", {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, "A"},
        {"pair split by the end", {0x3D, 0xD8, 0x00}, ""},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, CConvertUTF::UTF16LEBytesToUTF8S(c.field)) << c.name;
    }
}

}  // namespace
