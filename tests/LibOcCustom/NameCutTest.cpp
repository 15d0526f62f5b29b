// A name cut to a width keeps what tells it from the names beside it, never splits a stand-in
// or a character, fits the width, and stays whole where it fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Library/LibOcCustom/NameCut.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "tests/support/NamePairs.h"

namespace {

class NameCutTest : public uik::test::UITestCase {
protected:
    fnd::Ref<UIFont> font = UIFont::systemFontOfSize(15);
    CGFloat widthOf(const std::string& s) const { return gfx::sizeWithFont(s, font.get()).width; }
};

// `cut` is `name`'s beginning, "…" and end, and never pairs a stand-in's "⟦" with a "⟧" not
// its own: a "⟦" of the beginning whose "⟧" is cut away meets no "⟧" in the end before a "⟦".
bool CutWithoutFalseStandIn(const std::string& name, const std::string& cut) {
    const std::string open = "\u27E6", close = "\u27E7", mark = "\u2026";
    const size_t from = cut.find(mark);
    if (from == std::string::npos) return cut == name;
    const std::string tail = cut.substr(from + mark.size());
    const size_t to = name.size() - tail.size();
    if (to <= from || name.compare(0, from, cut, 0, from) != 0 ||
        name.compare(to, std::string::npos, tail) != 0)
        return false;
    for (size_t o = name.find(open); o < from; o = name.find(open, o + 1)) {
        const size_t own = name.find(close, o);
        if (own < from || own == std::string::npos) continue;
        const size_t nextClose = tail.find(close), nextOpen = tail.find(open);
        if (nextClose < nextOpen && to + nextClose != own) return false;
    }
    return true;
}

TEST_F(NameCutTest, PairsCutApartAtEveryWidth) {
    for (const auto& pair : name_pairs::kPairs) {
        const std::vector<std::string> page = {pair.shown[0], pair.shown[1], "Anna"};
        const CGFloat whole = widthOf(pair.shown[0]);
        const CGFloat narrowest = std::max<CGFloat>(pair.narrowest, widthOf("\u2026\u5F20"));
        for (CGFloat width = narrowest; width < whole; width += 7) {
            SCOPED_TRACE(std::string(pair.what) + " in " + std::to_string(width));
            std::string cuts[2];
            for (int k = 0; k < 2; ++k) {
                cuts[k] = oc::cutNameApart(pair.shown[k], page, font.get(), width);
                EXPECT_LE(widthOf(cuts[k]), width) << cuts[k];
                EXPECT_TRUE(CutWithoutFalseStandIn(pair.shown[k], cuts[k])) << cuts[k];
            }
            EXPECT_NE(cuts[0], cuts[1]);
        }
    }
}

// Names told apart only inside stand-ins too wide to keep whole in a wall tile stay apart: cut
// inside their brackets where the rest fits, else losing a bracket, never pairing it wrongly.
TEST_F(NameCutTest, StandInsDifferingInsideKeepNamesApart) {
    const std::string a25(25, 'A');
    const std::vector<std::string> pages[] = {
        {"Anna", "Ann\u27E6U+200F\u27E7a", "Ann\u27E6U+FEFF\u27E7a", "Ann\u27E6U+2066\u27E7a",
         "Ann\u27E6U+2067\u27E7a", "Ann\u27E6U+2068\u27E7a", "Ann\u27E6U+2069\u27E7a",
         "Ann\u27E6U+D800\u27E7a"},
        {a25 + "\u27E6U+2066\u27E7z", a25 + "\u27E6U+2067\u27E7z"},
    };
    for (const auto& page : pages) {
        for (const CGFloat width : {96.0, 90.0}) {
            std::set<std::string> shown;
            for (const std::string& name : page) {
                const std::string cut = oc::cutNameApart(name, page, font.get(), width);
                EXPECT_LE(widthOf(cut), width) << cut;
                EXPECT_TRUE(CutWithoutFalseStandIn(name, cut)) << cut;
                EXPECT_TRUE(shown.insert(cut).second) << cut << " read alike in " << width;
            }
        }
    }
    // Where the rest fits, the stand-in keeps both brackets.
    const std::string cut = oc::cutNameApart(pages[0][1], pages[0], font.get(), 96);
    EXPECT_NE(cut.find("\u27E6\u2026"), std::string::npos) << cut;
}

TEST_F(NameCutTest, WholeWhereItFitsAndInTheMiddleWithNoNeighbour) {
    EXPECT_EQ(oc::cutNameApart("Anna", {}, font.get(), 200), "Anna");
    const std::string cut = oc::cutNameApart("Abcdefghijklmnopqrstuvwxyz", {}, font.get(), 100);
    const size_t mark = cut.find("\u2026");
    ASSERT_NE(mark, std::string::npos) << cut;
    EXPECT_EQ(cut.rfind("Abc", 0), 0u) << cut;
    EXPECT_EQ(cut.back(), 'z') << cut;
    // A stand-in too wide to keep goes whole.
    const std::string standIn = "\u27E6U+200F\u27E7";
    EXPECT_EQ(oc::cutNameApart("E" + standIn, {}, font.get(), widthOf("E\u2026") + 1), "E\u2026");
}

}  // namespace
