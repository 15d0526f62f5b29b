// File-size texts at their unit boundaries, colours from hexadecimal text, UTF-16 buffers and
// the foundation conveniences.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Library/LibOcUtils/QZFoundation.h"
#include "Library/LibOcUtils/UIColorUtils.h"
#include "Library/LibOcUtils/Utilities.h"

namespace {

TEST(TextUtilitiesTest, FileSizeChangesUnitAtEachBoundary) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {-5, "-5 B"},           {0, "0 B"},
        {1023, "1023 B"},       {1024, "1.00 K"},
        {1536, "1.50 K"},       {1048575, "1024.00 K"},
        {1048576, "1.00 M"},    {1073741823, "1024.00 M"},
        {1073741824, "1.00 G"}, {int64_t{5} << 40, "5120.00 G"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, Utilities::formatFileSize(c.bytes)) << c.bytes;
}

TEST(TextUtilitiesTest, HexColourReadsAlphaFirstAndFallsBackToWhite) {
    struct Case {
        const char* text;
        float red, green, blue, alpha;
    };
    const Case cases[] = {
        {"#FF00A0FF", 0, 160, 255, 255},
        {"FF00A0FF", 0, 160, 255, 255},
        {"  ff000000\n", 0, 0, 0, 255},
        {"#80102030", 16, 32, 48, 128},
        {"#FFZZ00FF", 0, 0, 255, 255},    // a pair that is not hexadecimal reads as 0
        {"#00A0FF", 255, 255, 255, 255},  // six digits: no alpha, white
        {"#123456789", 255, 255, 255, 255},
        {"FF00A0FF0", 255, 255, 255, 255},
        {"", 255, 255, 255, 255},
        {"#\xC3\xA9"
         "1234567",
         0x23, 0x45, 0x67, 0},  // é is one character, not hexadecimal
    };
    for (const Case& c : cases) {
        const auto colour = UIColorUtils::colorWithHexString(c.text);
        ASSERT_TRUE(colour) << c.text;
        EXPECT_FLOAT_EQ(c.red / 255.f, colour->red()) << c.text;
        EXPECT_FLOAT_EQ(c.green / 255.f, colour->green()) << c.text;
        EXPECT_FLOAT_EQ(c.blue / 255.f, colour->blue()) << c.text;
        EXPECT_FLOAT_EQ(c.alpha / 255.f, colour->alpha()) << c.text;
    }
}

TEST(TextUtilitiesTest, Utf16BufferIsClearedAndNeverOverrun) {
    uint16_t buffer[6];
    std::fill(std::begin(buffer), std::end(buffer), 0xEEEE);
    Utilities::utf16StrLengthFromNSString(buffer, 8, "h\xC3\xA9llo world");
    // 8 bytes: four units written or cleared, the rest untouched.
    EXPECT_EQ(u'h', buffer[0]);
    EXPECT_EQ(u'\u00E9', buffer[1]);
    EXPECT_EQ(u'l', buffer[3]);
    EXPECT_EQ(0xEEEE, buffer[4]);
    EXPECT_EQ(0xEEEE, buffer[5]);
}

TEST(TextUtilitiesTest, MobileNumbersAndEmptinessFollowTheirRules) {
    struct Number {
        const char* text;
        bool valid;
    };
    const Number numbers[] = {
        {"13812345678", true},
        {"15912345678", true},
        {"17012345678", true},
        {"18012345678", true},
        {"15412345678", false},
        {"1381234567", false},
        {"138123456789", false},
        {"16012345678", false},
        {"1381234567a", false},
        {"15,12345678", false},
        {"", false},
    };
    for (const Number& n : numbers) {
        EXPECT_EQ(n.valid, QZFoundation::isValidateMobileNumber(n.text)) << n.text;
    }

    EXPECT_TRUE(QZFoundation::isEmptyObject(fnd::Value()));
    EXPECT_TRUE(QZFoundation::isEmptyObject(fnd::Value("")));
    EXPECT_TRUE(QZFoundation::isEmptyObject(fnd::Value(fnd::Array{})));
    EXPECT_TRUE(QZFoundation::isEmptyObject(fnd::Value(fnd::Dictionary{})));
    EXPECT_FALSE(QZFoundation::isEmptyObject(fnd::Value(" ")));
    EXPECT_FALSE(QZFoundation::isEmptyObject(fnd::Value(0)));
    EXPECT_EQ(fnd::Value("x"), QZFoundation::defaultValue(fnd::Value(""), fnd::Value("x")));
    EXPECT_EQ(fnd::Value("a"), QZFoundation::defaultValue(fnd::Value("a"), fnd::Value("x")));

    const uint8_t good[] = {'h', 0xC3, 0xA9};
    const uint8_t bad[] = {'h', 0xC3};
    EXPECT_EQ("h\xC3\xA9", QZFoundation::stringWithByteLength(good, sizeof good));
    EXPECT_EQ(std::nullopt, QZFoundation::stringWithByteLength(bad, sizeof bad));
}

}  // namespace
