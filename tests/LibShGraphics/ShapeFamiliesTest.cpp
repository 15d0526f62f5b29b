// Geometry of the text box, rectangle family, outline templates and spray gun: the forming
// rules, minimum sizes, template corner tables and the spray buffer's pixel indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Library/LibShGraphics/ShRectangle.h"
#include "Library/LibShGraphics/ShSignShapes.h"
#include "Library/LibShGraphics/ShSprayGun.h"
#include "Library/LibShGraphics/ShText.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/testing/GraphicsTest.h"

namespace shape_families_test {

constexpr int kW = 600, kH = 480;

void touch(ShGraph& s, int action, CGPoint p, int from = kShFromLocal) {
    CGRect clip = CGRectZero;
    s.addPointPointClipRectFrom(action, p, &clip, from);
}

void drag(ShGraph& s, CGPoint a, CGPoint b, int from = kShFromLocal) {
    touch(s, kShTouchDown, a, from);
    touch(s, kShTouchMove, b, from);
    touch(s, kShTouchUp, b, from);
}

void expectNear(CGPoint got, CGPoint want, double tolerance = 1e-3) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

class ShapeFamiliesTest : public gfx::test::GraphicsTest {};

TEST_F(ShapeFamiliesTest, TextBoxesFormFromTapsAndDrags) {
    const struct {
        CGPoint down, up;
        CGPoint first, formed;
        int from = kShFromLocal;
    } cases[] = {
        {{100, 100}, {100, 100}, {100, 100}, {320, 200}},  // a tap
        {{300, 300}, {250, 250}, {335, 320}, {215, 230}},  // a small drag widened about its middle
        {{10, 10}, {400, 300}, {10, 10}, {400, 300}},      // a big drag stands
        {{50, 50}, {300, 55}, {50, 50}, {270, 150}},       // a thin drag is a tap
        // Replayed: only a widened or heightened side is put in order.
        {{400, 100}, {100, 300}, {400, 100}, {100, 300}, kShFromPacket},
        {{300, 300}, {250, 250}, {215, 230}, {335, 320}, kShFromPacket},
        {{400, 150}, {100, 100}, {400, 80}, {100, 170}, kShFromPacket},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.down.x << "," << c.down.y << " from " << c.from);
        auto text = ShGraph::make<ShText>(kW, kH);
        drag(*text, c.down, c.up, c.from);
        EXPECT_TRUE(text->isDataFormed());
        expectNear(text->getTheFirstPoint(), c.first);
        expectNear(text->getTheFormedPoint(), c.formed);
    }
    // A replayed drag without vertical extent finishes without a box.
    auto replayed = ShGraph::make<ShText>(kW, kH);
    drag(*replayed, {10, 10}, {200, 10}, kShFromPacket);
    EXPECT_TRUE(replayed->isFinished());
    EXPECT_FALSE(replayed->isDataFormed());
}

TEST_F(ShapeFamiliesTest, TextBoxRectanglesResizeAndGrowWithText) {
    auto text = ShGraph::make<ShText>(kW, kH);
    drag(*text, {100, 100}, {100, 100});  // box (100,100)-(320,200)
    EXPECT_EQ(text->getTextRect(), (CGRect{{100, 100}, {220, 84}}));
    EXPECT_EQ(text->getTextAllRect(), (CGRect{{100, 100}, {220, 124}}));
    EXPECT_EQ(text->getMoveRect(), (CGRect{{188, 200}, {45, 24}}));
    EXPECT_EQ(text->getStretchRect(), (CGRect{{304, 184}, {16, 16}}));
    EXPECT_TRUE(text->showsHint());
    EXPECT_NE(text->getHintText(), "frm_whiteboard_texthint");  // a missing key is no hint

    // The resize square reaches 15 further for a local touch only.
    EXPECT_EQ(text->decideModifyTypeFrom(kShFromLocal, {330, 210}), kShModifyRB);
    EXPECT_EQ(text->decideModifyTypeFrom(kShFromPacket, {330, 210}), kShModifyNone);
    EXPECT_EQ(text->decideModifyTypeFrom(kShFromPacket, {150, 150}), kShModifyNone);
    EXPECT_EQ(text->decideModifyTypeFrom(kShFromLocal, {150, 150}), kShModifyMove);

    // Resizes to 55 wide or 60 high and less are ignored.
    touch(*text, kShTouchDown, {312, 192});
    touch(*text, kShTouchMove, {150, 150});
    EXPECT_EQ(text->getHotRect(), (CGRect{{100, 100}, {220, 100}}));
    touch(*text, kShTouchMove, {300, 400});
    EXPECT_EQ(text->getHotRect(), (CGRect{{100, 100}, {200, 300}}));
    EXPECT_EQ(text->getTextRect(), text->getHotRect());
    touch(*text, kShTouchUp, {300, 400});

    // Text taller than the box grows it downwards, tab and square with it.
    const CGRect before = text->getTextRect();
    auto lines = fnd::make<NSAttributedString>();
    lines->initWithStringAttributes(
        "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\neleven\ntwelve\nthirteen",
        {{NSFontAttributeName, fnd::Value(UIFont::systemFontOfSize(24))}});
    const int need = ShText::getAttributedStringHeightWithStringWidthValue(
        *lines, static_cast<int>(before.size.width));
    ASSERT_GT(need, before.size.height + 1);
    const CGRect stretch = text->getStretchRect();
    text->setText(lines);
    const CGFloat grown = text->getTextRect().size.height - before.size.height;
    EXPECT_EQ(grown, static_cast<int>(need - before.size.height));
    EXPECT_EQ(text->getStretchRect().origin.y, stretch.origin.y + grown);
    EXPECT_EQ(text->hotPoints().mptBC.y,
              text->getHotRect().origin.y + text->getHotRect().size.height);
    EXPECT_FALSE(text->showsHint());
    EXPECT_TRUE(text->finishGraph());
    ASSERT_NE(text->getTextImage(), nullptr);
    EXPECT_EQ(text->getTextImage()->size(), text->getTextRect().size);
}

// Rows of the text image holding any ink, top to bottom.
std::vector<bool> inkedRows(const UIImage& image) {
    const size_t w = image.CGImage()->width(), h = image.CGImage()->height();
    const fnd::Data rgba = gfx::imageData(&image, PixelFormat::RGBA8888Premultiplied);
    std::vector<bool> rows(h, false);
    for (size_t y = 0; y < h && rgba.size() >= w * h * 4; ++y)
        for (size_t x = 0; x < w; ++x)
            if (rgba[(y * w + x) * 4 + 3] != 0) rows[y] = true;
    return rows;
}

TEST_F(ShapeFamiliesTest, TextKeepsOnlyTheLinesItsFrameHoldsWhole) {
    auto twoLines = fnd::make<NSAttributedString>();
    twoLines->initWithStringAttributes(
        "HHHHHH\nHHHHHH", {{NSFontAttributeName, fnd::Value(UIFont::systemFontOfSize(24))}});
    const gfx::TextLayout layout(*twoLines, 200);
    ASSERT_EQ(layout.lineCount(), 2u);
    const CGFloat firstEnds = layout.lineBaseline(0) + layout.lineDescent(0);
    const CGFloat secondEnds = layout.lineBaseline(1) + layout.lineDescent(1);
    const struct {
        CGFloat height;
        bool secondLineShows;
    } cases[] = {{std::ceil(secondEnds), true}, {std::floor(secondEnds) - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const fnd::Ref<UIImage> image =
            ShText::formTextImageInRect(twoLines.get(), {{50, 70}, {200, c.height}});
        ASSERT_NE(image, nullptr);
        const std::vector<bool> rows = inkedRows(*image);
        EXPECT_TRUE(std::find(rows.begin(), rows.end(), true) != rows.end());
        const bool below = std::find(rows.begin() + static_cast<ptrdiff_t>(std::ceil(firstEnds)),
                                     rows.end(), true) != rows.end();
        EXPECT_EQ(below, c.secondLineShows);
    }

    // The height counts only the lines a 1000-point frame holds.
    std::string many;
    for (int i = 0; i < 80; ++i) many += "line\n";
    auto tall = fnd::make<NSAttributedString>();
    tall->initWithStringAttributes(
        many, {{NSFontAttributeName, fnd::Value(UIFont::systemFontOfSize(24))}});
    ASSERT_GT(gfx::TextLayout(*tall, 200).height(), 1500);
    const int height = ShText::getAttributedStringHeightWithStringWidthValue(*tall, 200);
    EXPECT_GT(height, 900);
    EXPECT_LE(height, 1001);
}

TEST_F(ShapeFamiliesTest, RectangleFamilyFormsBeyondItsMinimum) {
    const struct {
        int type;
        double gap;
        bool formed;
    } cases[] = {{15, 6, false}, {15, 6.1, true}, {26, 1, false}, {26, 2, true}, {27, 6, false}};
    for (const auto& c : cases) {
        std::unique_ptr<ShGraph> s;
        if (c.type == 15) s = ShGraph::make<ShRectangle>(kW, kH);
        if (c.type == 26) s = ShGraph::make<ShEllipse>(kW, kH);
        if (c.type == 27) s = ShGraph::make<ShRoundRect>(kW, kH);
        drag(*s, {100, 100}, {100 + c.gap, 100});
        EXPECT_EQ(s->isDataFormed(), c.formed) << c.type << " " << c.gap;
        EXPECT_EQ(s->isFinished(), !c.formed) << c.type << " " << c.gap;
    }
    EXPECT_EQ(ShRoundRect::cornerSize({{0, 0}, {100, 40}}), (CGSize{20, 8}));
}

TEST_F(ShapeFamiliesTest, PictureFitsTheCanvasCentred) {
    const struct {
        size_t w, h;
        CGRect placed;
    } cases[] = {{1600, 1200, {{0, 15}, {600, 450}}}, {300, 200, {{150, 140}, {300, 200}}}};
    for (const auto& c : cases) {
        auto image = UIImage::imageWithCGImage(
            CGImage::createWithBytes(std::vector<uint32_t>(c.w * c.h, 0xFF0000FF).data(), c.w, c.h,
                                     c.w * 4, PixelFormat::RGBA8888));
        auto picture = ShGraph::make<ShPicture>(kW, kH);
        picture->initCanvasWidthCanvasHeightBitmapBmpOrigin(kW, kH, image, {7, 9});
        EXPECT_TRUE(picture->isDataFormed());
        EXPECT_EQ(picture->getHotRect(),
                  (CGRect{{7, 9}, {static_cast<CGFloat>(c.w), static_cast<CGFloat>(c.h)}}));
        picture->FitCenter();
        EXPECT_EQ(picture->getHotRect(), c.placed);
    }
}

TEST_F(ShapeFamiliesTest, TemplatesFitTheirOutlinesToTheDrag) {
    for (const auto& [a, b] : {std::pair<CGPoint, CGPoint>{{100, 100}, {166.574, 163.316}},
                               {{166.574, 163.316}, {100, 100}}}) {
        auto star = ShGraph::make<Sh5Stars>(kW, kH);
        drag(*star, a, b);
        ASSERT_TRUE(star->isDataFormed());
        ASSERT_EQ(star->points().size(), sign_outline::k5Stars.size());
        for (size_t i = 0; i < star->points().size(); ++i)
            expectNear(star->points()[i],
                       {sign_outline::k5Stars[i].x + 100, sign_outline::k5Stars[i].y + 100});
    }
    const CGPoint a{10, 20}, b{50, 80};
    auto iso = ShGraph::make<ShITriangle>(kW, kH);
    auto right = ShGraph::make<ShLTriangle>(kW, kH);
    auto diamond = ShGraph::make<ShDiamond>(kW, kH);
    for (ShSignGraph* s :
         {static_cast<ShSignGraph*>(iso.get()), static_cast<ShSignGraph*>(right.get()),
          static_cast<ShSignGraph*>(diamond.get())})
        drag(*s, a, b);
    EXPECT_EQ(iso->points(), (std::vector<CGPoint>{{30, 20}, {10, 80}, {50, 80}}));
    EXPECT_EQ(right->points(), (std::vector<CGPoint>{{10, 20}, {50, 80}, {10, 80}}));
    EXPECT_EQ(diamond->points(), (std::vector<CGPoint>{{10, 50}, {30, 20}, {50, 50}, {30, 80}}));

    auto arrow = ShGraph::make<ShLeftArrow>(kW, kH);
    drag(*arrow, {0, 0}, {30, 80});
    EXPECT_EQ(arrow->getPointCount(), 7);
    EXPECT_EQ(arrow->getHotRect(), (CGRect{{-10, -10}, {50, 100}}));
}

TEST_F(ShapeFamiliesTest, TemplateDragOfFourOrLessStaysUnformed) {
    const struct {
        double gap;
        bool formed, finished;
    } cases[] = {{0, false, false}, {4, false, true}, {4.1, true, false}};
    for (const auto& c : cases) {
        auto s = ShGraph::make<Sh6Side>(kW, kH);
        drag(*s, {100, 100}, {100 + c.gap, 100});
        EXPECT_EQ(s->isDataFormed(), c.formed) << c.gap;
        EXPECT_EQ(s->isFinished(), c.finished) << c.gap;
        EXPECT_EQ(s->shouldNotDraw(), c.gap == 0) << c.gap;
    }
}

TEST_F(ShapeFamiliesTest, SprayPixelIndicesAreBottomUpAndBoundedByTheCanvas) {
    const struct {
        CGPoint dot;
        std::optional<size_t> index;
    } cases[] = {{{0, 0}, 479 * 600},       {{599, 479}, 599},         {{-1, 10}, std::nullopt},
                 {{10, 769}, std::nullopt}, {{600, 10}, std::nullopt}, {{10, 480}, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ShSprayGun::pixelIndex(c.dot, kW, kH), c.index);
    // A large canvas keeps dots beyond x 1024 and y 768.
    EXPECT_EQ(ShSprayGun::pixelIndex({1300, 850}, 1440, 900),
              size_t{(900 - 850 - 1) * 1440 + 1300});

    auto spray = ShGraph::make<ShSprayGun>(kW, kH);
    spray->setColor(UIColor::redColor());
    EXPECT_EQ(ShSprayGun::pixelValue(UIColor::redColor().get()), gfx::test::rgba(255, 0, 0));
    touch(*spray, kShTouchDown, {0, 0});
    for (int i = 0; i < 100; ++i) touch(*spray, kShTouchMove, {static_cast<CGFloat>(i), 5});
    auto c = canvas(kW, kH);
    spray->drawClipRect(c.get(), CGRectZero);
    EXPECT_EQ(spray->countDrawn(), 100);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&spray->pixels()[479 * 600]);
    EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(c.get(), 0, 0), gfx::test::rgba(255, 0, 0));
    EXPECT_EQ(pixel(c.get(), 50, 5), gfx::test::rgba(255, 0, 0));
    touch(*spray, kShTouchUp, {200, 300});
    EXPECT_TRUE(spray->isFinished());
    EXPECT_EQ(spray->getHotRect(), (CGRect{{0, 0}, {200, 300}}));
}

}  // namespace shape_families_test
