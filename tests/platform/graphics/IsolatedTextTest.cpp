// A peer's text set apart by bidi isolates (U+2068 … U+2069) draws as it would without them,
// whichever fonts the desktop has: its line keeps its height and pixels, and the isolation still
// keeps a right-to-left name from taking in what follows it. The suite runs a second time with
// a font that has glyphs for the isolates added (tests/platform/graphics/CMakeLists.txt).
#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "Platform/Graphics/testing/GraphicsTest.h"

namespace {

using gfx::test::GraphicsTest;

constexpr size_t kWidth = 320, kHeight = 40;
constexpr const char* kIsolate = "\u2068";
constexpr const char* kPopIsolate = "\u2069";

fnd::Ref<NSAttributedString> attributed(const std::string& s) {
    auto a = fnd::make<NSAttributedString>();
    a->initWithStringAttributes(s,
                                {{NSFontAttributeName, fnd::Value(UIFont::systemFontOfSize(17))}});
    return a;
}

// The layout's lines as drawn on a white canvas, with their heights.
struct Drawn {
    std::vector<CGFloat> ascents, descents;
    std::vector<uint32_t> pixels;
};

// Where the first red and the last black ink are along the line.
struct InkSpan {
    size_t firstRed = kWidth, lastBlack = 0;
};

class IsolatedTextTest : public GraphicsTest {
protected:
    static Drawn draw(const gfx::TextLayout& layout) {
        Drawn d;
        for (size_t i = 0; i < layout.lineCount(); ++i) {
            d.ascents.push_back(layout.lineAscent(i));
            d.descents.push_back(layout.lineDescent(i));
        }
        auto c = canvas(kWidth, kHeight);
        layout.drawAtPoint(c.get(), CGPointMake(2, 2));
        const gfx::PixelAccess px = gfx::pixelAccess(c.get());
        for (size_t y = 0; y < kHeight; ++y)
            for (size_t x = 0; x < kWidth; ++x) d.pixels.push_back(px.pixelAt(x, y));
        return d;
    }

    static InkSpan inkOf(const NSAttributedString& text) {
        auto c = canvas(kWidth, kHeight);
        gfx::TextLayout(text, 0).drawAtPoint(c.get(), CGPointMake(2, 2));
        const gfx::PixelAccess px = gfx::pixelAccess(c.get());
        InkSpan span;
        for (size_t y = 0; y < kHeight; ++y) {
            for (size_t x = 0; x < kWidth; ++x) {
                const uint32_t v = px.pixelAt(x, y);
                const uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
                if (r > 150 && g < 100 && b < 100) span.firstRed = std::min(span.firstRed, x);
                if (r < 100 && g < 100 && b < 100) span.lastBlack = std::max(span.lastBlack, x);
            }
        }
        return span;
    }
};

TEST_F(IsolatedTextTest, AnIsolatedNameDrawsItsLineAsWithoutTheIsolates) {
    struct Case {
        const char* what;
        std::string name;
        CGFloat width;  // 0: one line of any width; else cut there with an ellipsis
    } cases[] = {
        {"latin", "Ahmed", 0},
        {"hebrew", "\u05E9\u05DC\u05D5\u05DD", 0},
        {"chinese", "\u674E\u660E", 0},
        {"empty", "", 0},
        {"cut short", "Abdullah Abdulrahman Alghamdi", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plain = attributed("Name: " + c.name + " joined");
        const auto isolated = attributed("Name: " + (kIsolate + c.name + kPopIsolate) + " joined");
        const int lines = c.width > 0 ? 1 : 0;
        const Drawn without =
            draw(gfx::TextLayout(*plain, c.width, lines, NSLineBreakByTruncatingTail));
        const Drawn with =
            draw(gfx::TextLayout(*isolated, c.width, lines, NSLineBreakByTruncatingTail));
        EXPECT_EQ(with.ascents, without.ascents);
        EXPECT_EQ(with.descents, without.descents);
        const auto differing =
            std::inner_product(with.pixels.begin(), with.pixels.end(), without.pixels.begin(),
                               size_t{0}, std::plus<>(), std::not_equal_to<>());
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(IsolatedTextTest, ARightToLeftNameLeavesTheNumberAfterItOnItsRight) {
    const std::string name = "\u05E9\u05DC\u05D5\u05DD";
    auto redNumber = [](const std::string& s) {
        auto a = attributed(s + " 5");
        a->addAttributeValueRange(NSForegroundColorAttributeName, fnd::Value(UIColor::redColor()),
                                  NSMakeRange(a->length() - 1, 1));
        return a;
    };
    const InkSpan isolated = inkOf(*redNumber("A " + (kIsolate + name + kPopIsolate)));
    EXPECT_GT(isolated.firstRed, isolated.lastBlack);
    // Without the isolates the number joins the name's run and is drawn before it.
    const InkSpan plain = inkOf(*redNumber("A " + name));
    EXPECT_LT(plain.firstRed, plain.lastBlack);
}

}  // namespace
