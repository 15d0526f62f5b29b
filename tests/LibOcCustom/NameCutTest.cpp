// A name cut to a width keeps what tells it from the names beside it, never splits a stand-in
// or a character, fits the width, and stays whole where it fits.
#include <gtest/gtest.h>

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

// Every "⟦" of a cut begins a whole stand-in, as in the name.
bool StandInsWhole(const std::string& cut) {
    const std::string open = "\u27E6", close = "\u27E7";
    for (size_t at = cut.find(open); at != std::string::npos; at = cut.find(open, at + 1)) {
        const size_t end = cut.find(close, at);
        if (end == std::string::npos || cut.compare(at + open.size(), 2, "U+") != 0) return false;
    }
    return true;
}

TEST_F(NameCutTest, PairsCutApartAtEveryWidth) {
    for (const auto& pair : name_pairs::kPairs) {
        const std::vector<std::string> page = {pair.shown[0], pair.shown[1], "Anna"};
        const CGFloat whole = widthOf(pair.shown[0]);
        for (CGFloat width = widthOf("\u2026") + widthOf("\u5F20"); width < whole; width += 7) {
            SCOPED_TRACE(std::string(pair.what) + " in " + std::to_string(width));
            std::string cuts[2];
            for (int k = 0; k < 2; ++k) {
                cuts[k] = oc::cutNameApart(pair.shown[k], page, font.get(), width);
                EXPECT_LE(widthOf(cuts[k]), width) << cuts[k];
                EXPECT_TRUE(StandInsWhole(cuts[k])) << cuts[k];
            }
            EXPECT_NE(cuts[0], cuts[1]);
        }
    }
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
