// Text helpers: %@ formatting, UTF-16 ranges over UTF-8 text, invalid input, comparison.
#include <gtest/gtest.h>

#include "Platform/Foundation/String.h"

namespace {

struct Named : NSObject {
    std::string description() const override { return "<named>"; }
};

TEST(StringTest, FormatTakesPrintfConversionsAndObjects) {
    auto obj = fnd::make<Named>();
    const std::string s = "text";
    EXPECT_EQ(fnd::stringWithFormat("%@ %@ %@", s, "c-string", obj.get()), "text c-string <named>");
    EXPECT_EQ(fnd::stringWithFormat("%d/%ld/%lld %u %05.1f %x %%", 1, 2L, 3LL, 4u, 2.25, 255),
              "1/2/3 4 002.2 ff %");
    EXPECT_EQ(fnd::stringWithFormat("%s=%-4d|", std::string("k"), 7), "k=7   |");
    EXPECT_EQ(fnd::stringWithFormat("%d %d", 1), "1 ") << "a missing argument prints nothing";
}

TEST(StringTest, RangesCountUtf16Units) {
    const std::string s =
        "a\xF0\x9F\x98\x80"
        "b\xE4\xB8\xAD";  // a, U+1F600 (two units), b, U+4E2D
    EXPECT_EQ(fnd::utf16Length(s), 5u);
    EXPECT_EQ(fnd::substringWithRange(s, NSMakeRange(1, 2)), "\xF0\x9F\x98\x80");
    EXPECT_EQ(fnd::substringWithRange(s, NSMakeRange(3, 99)), "b\xE4\xB8\xAD") << "clamped";
    EXPECT_EQ(fnd::replaceCharactersInRange(s, NSMakeRange(1, 2), "xy"), "axyb\xE4\xB8\xAD");
    EXPECT_EQ(fnd::substringWithRange(s, NSMakeRange(2, 1)), "\xEF\xBF\xBD") << "half a pair";
}

TEST(StringTest, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"stray continuation",
         "a\x80"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"truncated at end", "ok\xE4\xB8", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fnd::fromUTF16(fnd::toUTF16(c.in)), c.out);
        EXPECT_FALSE(fnd::isValidUTF8(c.in));
    }
    EXPECT_TRUE(fnd::isValidUTF8("plain \xEF\xBF\xBD \xF0\x9F\x98\x80"));
}

TEST(StringTest, TrimAndCompare) {
    EXPECT_EQ(fnd::trimWhitespaceAndNewlines(" \t\n x y \r\n"), "x y");
    EXPECT_EQ(fnd::localizedCompare("apple", "Banana"), NSOrderedAscending);
    EXPECT_EQ(fnd::localizedCompare("ABC", "abc"), NSOrderedAscending) << "ties broken byte-wise";
    EXPECT_EQ(fnd::localizedCompare("abc", "abc"), NSOrderedSame);
    EXPECT_EQ(fnd::localizedCompare("abcd", "ABC"), NSOrderedDescending);
}

}  // namespace
