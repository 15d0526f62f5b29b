// Fonts, attributed strings, line layout and string measuring.
#include "Platform/Graphics/testing/GraphicsTest.h"

namespace {

using gfx::test::GraphicsTest;

class FontTest : public GraphicsTest {};

TEST_F(FontTest, NamesAndAliasesResolveToTheDejaVuFaces) {
    struct Case {
        const char* name;
        const char* fontName;
    } cases[] = {
        {"DejaVuSans-Bold", "DejaVuSans-Bold"},
        {"DejaVu Serif", "DejaVuSerif"},
        {"Georgia", "DejaVuSerif"},
        {"Helvetica", "DejaVuSans"},
        {"Arial", "DejaVuSans"},
        {"Courier New", "DejaVuSansMono"},
        {"Menlo", "DejaVuSansMono"},
        {"DejaVuSerif-BoldItalic", "DejaVuSerif-BoldItalic"},
    };
    for (const Case& k : cases) {
        auto f = UIFont::fontWithNameSize(k.name, 14);
        ASSERT_TRUE(f) << k.name;
        EXPECT_EQ(f->fontName(), k.fontName);
        EXPECT_EQ(f->pointSize(), 14);
    }
    EXPECT_FALSE(UIFont::fontWithNameSize("Comic Sans", 14));
    EXPECT_EQ(UIFont::systemFontOfSize(17)->familyName(), "DejaVu Sans");
    auto bold = UIFont::fontWithDescriptorSize(
        UIFont::systemFontOfSize(12)
            ->fontDescriptor()
            ->fontDescriptorWithSymbolicTraits(UIFontDescriptorTraitBold)
            .get(),
        20);
    EXPECT_EQ(bold->fontName(), "DejaVuSans-Bold");
    EXPECT_EQ(bold->fontDescriptor()->symbolicTraits(), uint32_t{UIFontDescriptorTraitBold});
    EXPECT_EQ(UIFont::fontNamesForFamilyName("DejaVu Sans Mono").size(), 4u);
}

TEST_F(FontTest, MetricsScaleWithThePointSize) {
    auto small = UIFont::systemFontOfSize(10), large = UIFont::systemFontOfSize(20);
    EXPECT_GT(small->ascender(), 0);
    EXPECT_LT(small->descender(), 0);
    EXPECT_DOUBLE_EQ(small->lineHeight(),
                     small->ascender() - small->descender() + small->leading());
    EXPECT_NEAR(large->lineHeight(), 2 * small->lineHeight(), 0.5);
    // DejaVu Sans: ascent 0.928 em and descent 0.236 em; one point is one pixel.
    EXPECT_NEAR(large->ascender(), 18.6, 0.5);
    EXPECT_NEAR(large->capHeight(), 14.6, 0.5);
}

class AttributedStringTest : public GraphicsTest {
protected:
    static fnd::Ref<NSAttributedString> make(const std::string& s) {
        auto a = fnd::make<NSAttributedString>();
        a->initWithString(s);
        return a;
    }
    static std::string runsOf(const NSAttributedString& a) {
        std::string out;
        for (const auto& r : a.runs()) {
            out += std::to_string(r.length);
            auto it = r.attributes.find("k");
            out += it == r.attributes.end() ? "-" : it->second.toString();
            out += " ";
        }
        return out;
    }
};

TEST_F(AttributedStringTest, RunsSplitAndMergeInUtf16Units) {
    auto a = make("a\xE4\xBD\xA0\xF0\x9F\x98\x80z");  // a, one BMP ideograph, one emoji pair, z
    EXPECT_EQ(a->length(), 5u);
    a->addAttributeValueRange("k", 1, NSMakeRange(1, 3));
    EXPECT_EQ(runsOf(*a), "1- 31 1- ");
    a->addAttributeValueRange("k", 1, NSMakeRange(0, 1));
    EXPECT_EQ(runsOf(*a), "41 1- ");
    a->removeAttributeRange("k", NSMakeRange(2, 2));
    EXPECT_EQ(runsOf(*a), "21 3- ");
    NSRange effective;
    EXPECT_EQ(a->attributesAtIndexEffectiveRange(3, &effective).count("k"), 0u);
    EXPECT_EQ(effective, NSMakeRange(2, 3));

    expectDiag("ui", "beyond length");
    a->addAttributeValueRange("k", 2, NSMakeRange(4, 2));
    EXPECT_EQ(runsOf(*a), "21 3- ");
}

TEST_F(AttributedStringTest, ReplacingTakesTheAttributesOfTheReplacedText) {
    auto a = make("hello world");
    a->addAttributeValueRange("k", 7, NSMakeRange(6, 5));
    a->replaceCharactersInRangeWithString(NSMakeRange(6, 5), "there!");
    EXPECT_EQ(a->string(), "hello there!");
    EXPECT_EQ(runsOf(*a), "6- 67 ");
    a->replaceCharactersInRangeWithString(NSMakeRange(12, 0), "?");  // at the end: the last one's
    EXPECT_EQ(runsOf(*a), "6- 77 ");
    auto tail = make(" ok");
    a->appendAttributedString(*tail);
    EXPECT_EQ(a->string(), "hello there!? ok");
    EXPECT_EQ(runsOf(*a), "6- 77 3- ");
}

class TextLayoutTest : public GraphicsTest {
protected:
    static fnd::Ref<NSAttributedString> text(const std::string& s, CGFloat size = 17) {
        auto a = fnd::make<NSAttributedString>();
        a->initWithStringAttributes(
            s, {{NSFontAttributeName, fnd::Value(UIFont::systemFontOfSize(size))}});
        return a;
    }
};

TEST_F(TextLayoutTest, WrapsAtTheWidthAndStacksLines) {
    auto a = text("the quick brown fox jumps over the lazy dog");
    gfx::TextLayout one(*a, 0);
    ASSERT_EQ(one.lineCount(), 1u);
    const CGFloat full = one.lineWidth(0);
    gfx::TextLayout wrapped(*a, full / 2.5);
    EXPECT_GE(wrapped.lineCount(), 3u);
    const CGFloat lh = UIFont::systemFontOfSize(17)->lineHeight();
    for (size_t i = 0; i < wrapped.lineCount(); ++i) {
        EXPECT_LE(wrapped.lineWidth(i), full / 2.5);
        EXPECT_NEAR(wrapped.lineTop(i), lh * static_cast<double>(i), 0.01);
        EXPECT_NEAR(wrapped.lineBaseline(i) - wrapped.lineTop(i),
                    UIFont::systemFontOfSize(17)->ascender(), 0.01);
    }
    EXPECT_NEAR(wrapped.height(), lh * static_cast<double>(wrapped.lineCount()), 0.01);
    gfx::TextLayout hard(*text("one\ntwo"), 0);
    EXPECT_EQ(hard.lineCount(), 2u);
}

TEST_F(TextLayoutTest, TruncationEndsTheLastAllowedLineWithinTheWidth) {
    auto a = text("the quick brown fox jumps over the lazy dog");
    gfx::TextLayout single(*a, 100, 1, NSLineBreakByTruncatingTail);
    ASSERT_EQ(single.lineCount(), 1u);
    EXPECT_LE(single.lineWidth(0), 100);
    EXPECT_GT(single.lineWidth(0), 60);
    gfx::TextLayout two(*a, 100, 2, NSLineBreakByTruncatingTail);
    ASSERT_EQ(two.lineCount(), 2u);
    EXPECT_LE(two.lineWidth(1), 100);
    gfx::TextLayout clipped(*a, 100, 1, NSLineBreakByClipping);
    EXPECT_GT(clipped.lineWidth(0), 100);  // clipping keeps the line whole
}

TEST_F(TextLayoutTest, MeasuringFollowsTheOptions) {
    const NSAttributes attrs{{NSFontAttributeName, fnd::Value(UIFont::systemFontOfSize(14))}};
    const std::string s = "several words that will wrap";
    const CGSize line = gfx::sizeWithAttributes(s, attrs);
    EXPECT_NEAR(line.height, UIFont::systemFontOfSize(14)->lineHeight(), 0.01);
    EXPECT_EQ(gfx::sizeWithFont(s, UIFont::systemFontOfSize(14).get()), line);
    EXPECT_EQ(gfx::sizeWithAttributes("", attrs), CGSizeMake(0, 0));

    const CGRect oneLine =
        gfx::boundingRectWithSizeOptionsAttributesContext(s, {60, 1000}, 0, attrs);
    EXPECT_EQ(oneLine.size, line);  // without line fragments: one line, whatever the width
    const CGRect wrapped = gfx::boundingRectWithSizeOptionsAttributesContext(
        s, {60, 0}, NSStringDrawingUsesLineFragmentOrigin, attrs);
    EXPECT_LE(wrapped.size.width, 60);
    EXPECT_GT(wrapped.size.height, 2 * line.height);
    const CGRect limited = gfx::boundingRectWithSizeOptionsAttributesContext(
        s, {60, line.height + 1}, NSStringDrawingUsesLineFragmentOrigin, attrs);
    EXPECT_NEAR(limited.size.height, 2 * line.height, 0.01);  // the second line starts inside
}

TEST_F(TextLayoutTest, DrawnTextLandsInsideItsRectInItsColour) {
    auto c = canvas(120, 40);
    UIGraphicsPushContext(c.get());
    gfx::drawInRectWithAttributes(
        "Hello", CGRectMake(10, 10, 100, 30),
        {{NSFontAttributeName, fnd::Value(UIFont::boldSystemFontOfSize(20))},
         {NSForegroundColorAttributeName, fnd::Value(UIColor::redColor())}});
    UIGraphicsPopContext();
    gfx::PixelAccess px = gfx::pixelAccess(c.get());
    size_t reddish = 0, outside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const uint32_t v = px.pixelAt(x, y);
            if (v == gfx::test::rgba(255, 255, 255)) continue;
            const bool inRect = x >= 10 && y >= 10;
            if (!inRect) ++outside;
            if ((v & 0xFF) > 200 && ((v >> 8) & 0xFF) < 60) ++reddish;
        }
    }
    EXPECT_GT(reddish, 50u);
    EXPECT_EQ(outside, 0u);
    savePng(c.get(), "text-hello");
}

}  // namespace
