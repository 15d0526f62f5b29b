// The shown form of a peer's UTF-16 text: each mark that could hide or turn the text beside it,
// and each lone surrogate, becomes a visible stand-in of its own; the rest reads as sent; a
// shown form reads the same when shown again.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Library/LibComm/TextMarks.h"

namespace {

using textmarks::LineBreaks;
using textmarks::ShownText;

std::string Shown(std::u16string_view units, LineBreaks breaks = LineBreaks::kStandIn) {
    const std::vector<unsigned short> field(units.begin(), units.end());
    return ShownText(field, breaks);
}

std::u16string Utf16Of(const std::string& utf8) {
    std::u16string out;
    for (size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) c = c << 6 | (utf8[at + k] & 0x3F);
        at += length;
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

struct Case {
    const char* label;
    std::u16string sent;
    const char* shown;
};

TEST(ShownText, EachMarkAndLoneSurrogateBecomesItsOwnStandIn) {
    const Case cases[] = {
        {"plain", u"Anna", "Anna"},
        {"accents and CJK", u"Zoë 王", "Zoë 王"},
        {"a pair", u"A\U0001F600", "A\U0001F600"},
        {"right-to-left override", u"Carla\u202Etxt.exe", "Carla⟦U+202E⟧txt.exe"},
        {"isolates", u"a\u2066b\u2067c\u2068d\u2069", "a⟦U+2066⟧b⟦U+2067⟧c⟦U+2068⟧d⟦U+2069⟧"},
        {"right-to-left mark", u"Ann\u200Fa", "Ann⟦U+200F⟧a"},
        {"byte order mark", u"Ann\uFEFFa", "Ann⟦U+FEFF⟧a"},
        {"zero width space", u"Ann\u200Ba", "Ann⟦U+200B⟧a"},
        {"soft hyphen", u"Ann\u00ADa", "Ann⟦U+00AD⟧a"},
        {"line separator", u"a\u2028b", "a⟦U+2028⟧b"},
        {"tag", u"a\U000E0041", "a⟦U+E0041⟧"},
        {"escape", u"a\x1B[2Jb", "a⟦U+001B⟧[2Jb"},
        {"line feed in a name", u"a\nb", "a⟦U+000A⟧b"},
        {"lone high surrogate",
         u"Ann\xD800"
         u"a",
         "Ann⟦U+D800⟧a"},
        {"lone low surrogate", u"\xDC00", "⟦U+DC00⟧"},
        {"high surrogate last", u"a\xDBFF", "a⟦U+DBFF⟧"},
        {"swapped pair", u"\xDC00\xD800", "⟦U+DC00⟧⟦U+D800⟧"},
        {"joiner between Latin letters", u"An\u200Dna", "An⟦U+200D⟧na"},
        {"non-joiner in Persian", u"\u0645\u06CC\u200C\u062E", "\u0645\u06CC\u200C\u062E"},
        {"emoji sequence", u"\U0001F469\u200D\U0001F4BB", "\U0001F469\u200D\U0001F4BB"},
        {"variation selector after a symbol", u"\u2764\uFE0F", "\u2764\uFE0F"},
        {"variation selector after a letter", u"A\uFE0F", "A⟦U+FE0F⟧"},
        {"joiner after a stand-in", u"\u202E\u200D\u0645", "⟦U+202E⟧⟦U+200D⟧\u0645"},
        {"ends at the first zero", std::u16string(u"ab\0\u202E", 4), "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.sent), c.shown) << c.label;
}

TEST(ShownText, AMessageKeepsItsLinesAndNothingElse) {
    EXPECT_EQ(Shown(u"one\r\ntwo\tthree", LineBreaks::kKept), "one\r\ntwo\tthree");
    EXPECT_EQ(Shown(u"a\u202Eb\nc\x1B", LineBreaks::kKept), "a⟦U+202E⟧b\nc⟦U+001B⟧");
    EXPECT_EQ(Shown(u"one\ntwo"), "one⟦U+000A⟧two") << "a name is one line";
}

TEST(ShownText, NamesThatDifferByAMarkNeverReadAlikeAndAShownFormStaysAsItIs) {
    const std::u16string names[] = {
        u"Anna",
        u"Ann\u200Fa",
        u"Ann\uFEFFa",
        u"Ann\u2066a",
        u"Ann\u2067a",
        u"Ann\u2068a",
        u"Ann\u2069a",
        u"Ann\xD800"
        u"a",
        u"Ann\xDC00"
        u"a",
        u"An\u200Dna",
        u"Ann\u200Ba",
    };
    std::set<std::string> shown;
    for (const auto& name : names) {
        const std::string once = Shown(name);
        EXPECT_TRUE(textmarks::IsPlainText(once)) << once;
        EXPECT_TRUE(shown.insert(once).second) << once << " reads like another name";
        EXPECT_EQ(Shown(Utf16Of(once)), once) << "read back from a stored file";
    }
}

// Names as long as their 32-unit field, told apart only at their end: each shown whole.
TEST(ShownText, LongNamesShowWholeAndApart) {
    const Case cases[] = {
        {"isolate near the end", std::u16string(25, u'A') + u"\u2066z",
         "AAAAAAAAAAAAAAAAAAAAAAAAA⟦U+2066⟧z"},
        {"the other isolate", std::u16string(25, u'A') + u"\u2067z",
         "AAAAAAAAAAAAAAAAAAAAAAAAA⟦U+2067⟧z"},
        {"31 accented characters", u"Zoë-Éléonore Françoise Ångström",
         "Zoë-Éléonore Françoise Ångström"},
        {"eleven CJK characters", u"张张张张张张张张张张一", "张张张张张张张张张张一"},
        {"eleven, the last another", u"张张张张张张张张张张二", "张张张张张张张张张张二"},
        {"a mark in the 32nd unit", std::u16string(31, u'M') + u"\u202E",
         "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM⟦U+202E⟧"},
    };
    std::set<std::string> shown;
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.sent), c.shown) << c.label;
        EXPECT_TRUE(shown.insert(Shown(c.sent)).second) << c.label << " reads like another";
    }
}

}  // namespace
