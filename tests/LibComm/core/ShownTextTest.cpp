// The shown form of a peer's UTF-16 text: each mark that could hide or turn the text beside it,
// and each lone surrogate, becomes a visible stand-in of its own; the rest reads as sent; a
// shown form reads the same when shown again.
#include <gtest/gtest.h>

#include <map>
#include <random>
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

// A joiner or variation selector is kept only where it changes what is drawn; anywhere else it
// would let two names differ unseen (two letters that join anyway, a selector no font varies).
TEST(ShownText, AJoinerStaysOnlyWhereItJoinsWhatIsDrawn) {
    const Case cases[] = {
        {"joiner after a Chinese character", u"\u738B\u200D\u5C0F", "\u738B⟦U+200D⟧\u5C0F"},
        {"joiner ending a Chinese name", u"\u738B\u200D", "\u738B⟦U+200D⟧"},
        {"non-joiner after Chinese", u"\u738B\u200C\u5C0F", "\u738B⟦U+200C⟧\u5C0F"},
        {"joiner that joins alef to lam", u"\u0627\u200D\u0644", "\u0627\u200D\u0644"},
        {"joiner between letters joined anyway", u"\u0628\u200D\u0628\u0628",
         "\u0628⟦U+200D⟧\u0628\u0628"},
        {"joiner inside lam-alef", u"\u0644\u200D\u0627", "\u0644⟦U+200D⟧\u0627"},
        {"non-joiner after alef, parting nothing", u"\u0627\u200C\u0644", "\u0627⟦U+200C⟧\u0644"},
        {"joiner ending an Arabic word", u"\u0644\u200D", "\u0644⟦U+200D⟧"},
        {"joiner from Arabic to Latin", u"\u0644\u200Da", "\u0644⟦U+200D⟧a"},
        {"Devanagari conjunct", u"\u0915\u094D\u200D\u0937", "\u0915\u094D\u200D\u0937"},
        {"two joiners", u"\u0644\u200D\u200D\u0627", "\u0644⟦U+200D⟧⟦U+200D⟧\u0627"},
        {"emoji with a selector in a sequence", u"\U0001F3F3\uFE0F\u200D\U0001F308",
         "\U0001F3F3\uFE0F\u200D\U0001F308"},
        {"joiner from an emoji to a letter", u"\U0001F469\u200Da", "\U0001F469⟦U+200D⟧a"},
        {"non-joiner between emoji", u"\U0001F469\u200C\U0001F4BB", "\U0001F469⟦U+200C⟧\U0001F4BB"},
        {"selector after an ideograph", u"\u738B\uFE00\u5C0F", "\u738B⟦U+FE00⟧\u5C0F"},
        {"text selector after an ideograph", u"\u738B\uFE0E", "\u738B⟦U+FE0E⟧"},
        {"ideographic selector after an ideograph", u"\u845B\U000E0100", "\u845B⟦U+E0100⟧"},
        {"selector after a symbol no font varies", u"\u2116\uFE00A", "\u2116⟦U+FE00⟧A"},
        {"emoji selector after an emoji already", u"\U0001F600\uFE0F", "\U0001F600⟦U+FE0F⟧"},
        {"text selector after an emoji", u"\U0001F600\uFE0E", "\U0001F600\uFE0E"},
        {"emoji selector after a digit", u"1\uFE0F", "1⟦U+FE0F⟧"},
        {"joiner after a skin tone", u"\U0001F469\U0001F3FD\u200D\U0001F4BB",
         "\U0001F469\U0001F3FD\u200D\U0001F4BB"},
        {"selector after an Arabic letter", u"\u0644\uFE0F", "\u0644⟦U+FE0F⟧"},
        {"two selectors", u"\u2764\uFE0F\uFE0F", "\u2764\uFE0F⟦U+FE0F⟧"},
        {"ideographic selector after Hangul", u"\uAC00\U000E0100", "\uAC00⟦U+E0100⟧"},
        {"joiner before a hidden Mongolian mark", u"\u1820\u200D\u180E", "\u1820⟦U+200D⟧⟦U+180E⟧"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.sent), c.shown) << c.label;
}

// A stand-in is the console's own writing: every bracket a student types shows as the stand-in
// of the bracket, a typed-out stand-in included, so none reads like a mark.
TEST(ShownText, TypedBracketsCannotPassForAStandIn) {
    const Case cases[] = {
        {"a bracket alone", u"Ann\u27E6a", "Ann⟦U+27E6⟧a"},
        {"small letters", u"Ann\u27E6u+200f\u27E7a", "Ann⟦U+27E6⟧u+200f\u27E7a"},
        {"unclosed", u"Ann\u27E6U+200Fa", "Ann⟦U+27E6⟧U+200Fa"},
        {"a leading zero", u"\u27E6U+0200F\u27E7", "⟦U+27E6⟧U+0200F\u27E7"},
        {"three digits", u"\u27E6U+00A\u27E7", "⟦U+27E6⟧U+00A\u27E7"},
        {"a letter that has none", u"\u27E6U+0041\u27E7", "⟦U+27E6⟧U+0041\u27E7"},
        {"past the last code", u"\u27E6U+110000\u27E7", "⟦U+27E6⟧U+110000\u27E7"},
        {"a stand-in typed out", u"Ann\u27E6U+200F\u27E7a", "Ann⟦U+27E6⟧U+200F\u27E7a"},
        {"a bracket before a mark", u"\u27E6\u200F", "⟦U+27E6⟧⟦U+200F⟧"},
        {"a closing bracket", u"Ann\u27E7a", "Ann\u27E7a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.sent), c.shown) << c.label;
}

TEST(ShownText, AMessageKeepsItsLinesAndNothingElse) {
    EXPECT_EQ(Shown(u"one\r\ntwo\tthree", LineBreaks::kKept), "one\r\ntwo\tthree");
    EXPECT_EQ(Shown(u"a\u202Eb\nc\x1B", LineBreaks::kKept), "a⟦U+202E⟧b\nc⟦U+001B⟧");
    EXPECT_EQ(Shown(u"one\ntwo"), "one⟦U+000A⟧two") << "a name is one line";
}

// Where each event has one line, a message's lines show as their stand-ins, as in a name.
TEST(ShownText, OnOneLineAMessageReadsAsANameWould) {
    const std::u16string messages[] = {u"one\ntwo", u"one\r\njoined: Bo", u"a\rb\tc",
                                       u"\u0644\u200D\u0627\n\u202E", u"plain"};
    for (const auto& message : messages) {
        const std::string line = textmarks::OnOneLine(Shown(message, LineBreaks::kKept));
        EXPECT_EQ(line, Shown(message));
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
}

TEST(ShownText, NamesThatDifferByAMarkNeverReadAlike) {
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
        u"\u738B\u5C0F\u660E",
        u"\u738B\u200D\u5C0F\u660E",
        u"\u738B\u5C0F\u660E\u200D",
        u"\u738B\uFE0F\u5C0F\u660E",
        u"\u738B\uFE00\u5C0F\u660E",
        u"\u738B\U000E0100\u5C0F\u660E",
        u"\u0628\u0628\u0628",
        u"\u0628\u200D\u0628\u0628",
        u"\u0645\u062D\u0645\u062F",
        u"\u0645\u062D\u200D\u0645\u062F",
        u"\U0001F469\U0001F4BB",
        u"\U0001F469\u200D\U0001F4BB",
        u"Ann\u27E6U+200Fa",
        u"Ann\u27E6U+200F\u27E7a",
        u"Ann\u27E6a",
        u"\u1820\u200D\u180E",
    };
    std::set<std::string> shown;
    for (const auto& name : names) {
        const std::string once = Shown(name);
        EXPECT_TRUE(textmarks::IsPlainText(once)) << once;
        EXPECT_TRUE(shown.insert(once).second) << once << " reads like another name";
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

// Joiners judged by their neighbours and brackets that look like stand-ins never make two
// different texts show alike: texts drawn from the characters those rules turn on, with a
// fixed seed.
TEST(ShownText, TwoDifferentTextsNeverShowAlike) {
    const std::u16string pieces[] = {u"a",      u"U",      u"+",      u"0",      u"2",
                                     u"F",      u"\n",     u"\u27E6", u"\u27E7", u"\u200D",
                                     u"\u200C", u"\uFE0F", u"\u0644", u"\u738B", u"\U0001F469",
                                     u"\u2764", u"\u202E", u"\u180E", u"\xD800", u"\U000E0100"};
    std::mt19937 random(7);
    for (const LineBreaks breaks : {LineBreaks::kStandIn, LineBreaks::kKept}) {
        std::map<std::string, std::u16string> sentFor;
        for (int round = 0; round < 20000; ++round) {
            std::u16string text;
            for (size_t n = random() % 12; n > 0; --n) text += pieces[random() % std::size(pieces)];
            const auto [seen, fresh] = sentFor.emplace(Shown(text, breaks), text);
            ASSERT_TRUE(fresh || seen->second == text) << seen->first << " shows two texts";
        }
    }
}

}  // namespace
