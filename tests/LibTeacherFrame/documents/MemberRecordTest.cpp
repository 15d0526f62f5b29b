#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Library/LibGroupSession/MemberRecord.h"

namespace {

// A record with a distinct value in every field, and where each lands in the 458 bytes.
tagMEMBERINFO SampleRecord() {
    tagMEMBERINFO r;
    r.bLoggedIn = 1;
    r.bSignIn = 0x02030405;
    r.leader = 1;
    r.nState = 0x1122334455667788ull;
    r.appliedState = 0x0102030405060708ull;
    r.reserved28 = 0xAABBCCDD;
    r.ipAddress = inet_addr("10.200.0.7");
    StoreMemberName(r.loginName, "Al");
    StoreMemberName(r.computerName, "PC");
    StoreMemberName(r.userName, "u");
    StoreMemberName(r.defaultName, "Zo\xC3\xAB");  // "Zoë"
    r.macAddress = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    StoreMemberName(r.groupName, "G");
    r.reserved362 = {1, 2, 3, 4, 5, 6, 7, 8};
    r.battery = 0x00640000;
    r.thumbX = -2;
    r.thumbY = 3;
    r.groupX = 5;
    r.groupY = -6;
    r.groupWord = 0x01000007;
    r.reserved394 = 0x0BADF00D;
    r.loginValue = 0x12345678;
    r.platForm = 2;
    r.deviceValues = {7, 8};
    r.reserved405 = 9;
    r.appPolicySequence = 10;
    r.reserved410 = 0x0A0B0C0D;
    r.webPolicySequence = 11;
    r.reserved418 = 0x01010101;
    r.furtherPolicySequences = {12, 13, 14};
    static uint8_t thumbnail[4];
    r.thumbnailImage = thumbnail;
    r.currentAppPolicy = reinterpret_cast<const PolicyEntry*>(&r);
    r.currentWebPolicy = reinterpret_cast<const PolicyEntry*>(&r);
    return r;
}

struct FieldBytes {
    const char* field;
    size_t offset;
    std::vector<uint8_t> bytes;
};

const std::vector<FieldBytes> kSampleLayout = {
    {"bLoggedIn", 0, {1, 0, 0, 0}},
    {"bSignIn", 4, {5, 4, 3, 2}},
    {"leader", 8, {1, 0, 0, 0}},
    {"nState", 12, {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}},
    {"applied state", 20, {8, 7, 6, 5, 4, 3, 2, 1}},
    {"reserved 28", 28, {0xDD, 0xCC, 0xBB, 0xAA}},
    {"ipAddress, network order", 32, {10, 200, 0, 7}},
    {"loginName", 36, {'A', 0, 'l', 0, 0, 0}},
    {"computerName", 100, {'P', 0, 'C', 0, 0, 0}},
    {"userName", 164, {'u', 0, 0, 0}},
    {"defaultName", 228, {'Z', 0, 'o', 0, 0xEB, 0, 0, 0}},
    {"macAddress", 292, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
    {"groupName", 298, {'G', 0, 0, 0}},
    {"reserved 362", 362, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"battery", 370, {0, 0, 0x64, 0}},
    {"thumbnail x, y", 374, {0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}},
    {"group x, y", 382, {5, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF}},
    {"group word", 390, {7, 0, 0, 1}},
    {"reserved 394", 394, {0x0D, 0xF0, 0xAD, 0x0B}},
    {"login value", 398, {0x78, 0x56, 0x34, 0x12}},
    {"platForm, device values, reserved", 402, {2, 7, 8, 9}},
    {"application-policy sequence", 406, {10, 0, 0, 0}},
    {"reserved 410", 410, {0x0D, 0x0C, 0x0B, 0x0A}},
    {"web-policy sequence", 414, {11, 0, 0, 0}},
    {"reserved 418", 418, {1, 1, 1, 1}},
    {"further sequences", 422, {12, 0, 0, 0, 13, 0, 0, 0, 14, 0, 0, 0}},
    {"runtime slots written as zero", 434, std::vector<uint8_t>(24, 0)},
};

TEST(MemberRecord, WritesEveryFieldAtItsOffset) {
    const auto bytes = WriteMemberInfo(SampleRecord());
    static_assert(std::tuple_size_v<decltype(bytes)> == 458);
    for (const FieldBytes& row : kSampleLayout) {
        const std::vector<uint8_t> actual(bytes.begin() + row.offset,
                                          bytes.begin() + row.offset + row.bytes.size());
        EXPECT_EQ(actual, row.bytes) << row.field << " at " << row.offset;
    }
}

TEST(MemberRecord, ReadsBackWhatWasWrittenWithoutTakingPointers) {
    const auto bytes = WriteMemberInfo(SampleRecord());
    tagMEMBERINFO read;
    ASSERT_TRUE(ReadMemberInfo(bytes, read));
    EXPECT_EQ(WriteMemberInfo(read), bytes);
    EXPECT_EQ(read.GroupId(), 7u);
    EXPECT_EQ(MemberNameToUtf8(read.defaultName), "Zo\xC3\xAB");
    EXPECT_EQ(read.thumbnailImage, nullptr);
    EXPECT_EQ(read.currentAppPolicy, nullptr);
    EXPECT_EQ(read.currentWebPolicy, nullptr);
}

TEST(MemberRecord, ArbitraryBytesSurviveExceptTheRuntimeSlots) {
    std::vector<uint8_t> bytes(kMemberInfoSize + 10);  // a longer payload is read from its start
    std::iota(bytes.begin(), bytes.end(), uint8_t{1});
    tagMEMBERINFO read;
    ASSERT_TRUE(ReadMemberInfo(bytes, read));
    const auto written = WriteMemberInfo(read);
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 434, bytes.begin()));
    EXPECT_TRUE(
        std::all_of(written.begin() + 434, written.end(), [](uint8_t b) { return b == 0; }));
}

TEST(MemberRecord, ShortPayloadIsRefusedAndLeavesTheRecord) {
    const auto bytes = WriteMemberInfo(SampleRecord());
    tagMEMBERINFO record;
    record.battery = 42;
    EXPECT_FALSE(ReadMemberInfo(std::span(bytes).first(kMemberInfoSize - 1), record));
    EXPECT_FALSE(ReadMemberInfo({}, record));
    EXPECT_EQ(record.battery, 42u);
}

TEST(MemberRecord, LongNamesAreCutToThirtyOneUnitsWithTheirTerminator) {
    struct Case {
        const char* name;
        std::string text;
        size_t units;
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two units
    const std::vector<Case> cases = {
        {"fits", std::string(31, 'a'), 31},
        {"one too long", std::string(32, 'a'), 31},
        {"pair would be split", std::string(30, 'a') + emoji, 30},
        {"pair fits", std::string(29, 'a') + emoji, 31},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        MemberName field;
        field.fill(0xFFFF);
        StoreMemberName(field, c.text);
        const size_t length = std::find(field.begin(), field.end(), 0) - field.begin();
        EXPECT_EQ(length, c.units) << c.name;
        EXPECT_EQ(field.back(), 0) << c.name;
        EXPECT_TRUE(std::all_of(field.begin() + length, field.end(), [](auto u) { return u == 0; }))
            << c.name;
    }
}

MemberName FieldOf(std::u16string_view units) {
    MemberName field{};
    std::copy(units.begin(), units.end(), field.begin());
    return field;
}

// A name kept in its shown form comes back unit for unit as the student sent it, whole, and
// shows again exactly as it was stored.
TEST(MemberRecord, AShownNameReadsBackToWhatWasSent) {
    const std::u16string sent[] = {
        std::u16string(25, u'A') + u"\u2066z",
        std::u16string(25, u'A') + u"\u2067z",
        std::u16string(31, u'M') + u"\u202E",
        u"Zoë-Éléonore Françoise Ångström",
        std::u16string(32, u'中'),
        u"张张张张张张张张张张张一",
        u"Carla\u202Etxt.exe",
        u"Ann\xD800"
        u"a",
        u"\xDC00\xD800",
        u"a\U000E0041\u200D\n",
        u"\u2764\uFE0F\U0001F469\u200D\U0001F4BB",
    };
    for (const std::u16string& units : sent) {
        const MemberName field = FieldOf(units);
        const std::string shown = MemberNameToUtf8(field);
        SCOPED_TRACE(shown);
        MemberName back;
        back.fill(0xFFFF);
        StoreShownMemberName(back, shown);
        EXPECT_EQ(back, field);
        EXPECT_EQ(MemberNameToUtf8(back), shown);
    }
}

// What the console never makes of a mark is text a student typed, or a file that was cut or
// written elsewhere: it stays as it is, and is cut on a character boundary when too long.
TEST(MemberRecord, AStoredNameKeepsWhatIsNoStandIn) {
    struct Case {
        const char* label;
        std::string stored;
        std::u16string units;
        size_t limit = kMemberNameUnits;
    };
    const Case cases[] = {
        {"cut inside a stand-in by an older console", "AAAAAAAAAAAAAAAAAAAAAAAAA⟦U+206",
         u"AAAAAAAAAAAAAAAAAAAAAAAAA⟦U+206"},
        {"a letter written as a code", "a⟦U+0041⟧", u"a⟦U+0041⟧"},
        {"lower-case digits", "⟦U+202e⟧", u"⟦U+202e⟧"},
        {"a leading zero too many", "⟦U+0202E⟧", u"⟦U+0202E⟧"},
        {"past the last code point", "⟦U+110000⟧", u"⟦U+110000⟧"},
        {"never closed", "a⟦U+202E", u"a⟦U+202E"},
        {"halves shown apart stay apart", "⟦U+D83D⟧⟦U+DE00⟧",
         u"\xD83D"
         u"⟦U+DE00⟧"},
        {"40 letters", std::string(40, 'n'), std::u16string(32, u'n')},
        {"a pair that would be split", std::string(31, 'a') + "\U0001F600",
         std::u16string(31, u'a')},
        {"a field that keeps its terminator", std::string(40, 'g'), std::u16string(31, u'g'),
         kMemberNameUnits - 1},
    };
    for (const Case& c : cases) {
        MemberName field;
        field.fill(0xFFFF);
        StoreShownMemberName(field, c.stored, c.limit);
        EXPECT_EQ(field, FieldOf(c.units)) << c.label;
    }
}

}  // namespace
