// Layered drawing on bitmap contexts, checked by probing pixels: which layers a shape paints,
// the eraser's work on the fore layer, the highlighter's opacity and the handles. A failing
// test leaves PNGs of its current frame and layers under the build folder.
#include <gtest/gtest.h>

#include "Library/LibShGraphics/ShBezier.h"
#include "Library/LibShGraphics/ShEraser.h"
#include "Library/LibShGraphics/ShLine.h"
#include "Library/LibShGraphics/ShPenGraph.h"
#include "Platform/Graphics/testing/GraphicsTest.h"

namespace {

using gfx::test::rgba;

constexpr int kSide = 120;
constexpr uint32_t kWhite = rgba(255, 255, 255);
constexpr uint32_t kBlue = rgba(0, 0, 255);
constexpr uint32_t kRed = rgba(255, 0, 0);
constexpr uint32_t kBlack = rgba(0, 0, 0);

uint8_t channel(uint32_t px, int i) { return static_cast<uint8_t>(px >> (8 * i)); }

class LayeredDrawTest : public gfx::test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        const CGSize size{kSide, kSide};
        back = CGLayer::createWithContext(nullptr, size);
        fore = CGLayer::createWithContext(nullptr, size);
        fixed = CGLayer::createWithContext(nullptr, size);
        current = canvas(kSide, kSide, kWhite);
        fill(back.get(), UIColor::whiteColor().get());
        fill(fixed.get(), UIColor::whiteColor().get());
    }
    void TearDown() override {
        if (HasFailure()) {
            const std::string name =
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
            savePng(current.get(), "shapes-" + name + "-current");
            savePng(fore->getContext(), "shapes-" + name + "-fore");
            savePng(fixed->getContext(), "shapes-" + name + "-fixed");
            savePng(back->getContext(), "shapes-" + name + "-back");
        }
        GraphicsTest::TearDown();
    }

    static void fill(CGLayer* layer, const UIColor* color) {
        layer->getContext()->setFillColorWithColor(color);
        layer->getContext()->fillRect({{0, 0}, {kSide, kSide}});
    }
    void draw(ShGraph& shape) {
        shape.drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
            fixed->getContext(), fore->getContext(), back->getContext(), current.get(), fixed.get(),
            fore.get(), back.get(), {{0, 0}, {kSide, kSide}});
    }
    static void touch(ShGraph& shape, int action, CGPoint p) {
        CGRect clip;
        shape.addPointPointClipRectFrom(action, p, &clip, kShFromLocal);
    }

    fnd::Ref<CGLayer> back, fore, fixed;
    fnd::Ref<CGContext> current;
};

TEST_F(LayeredDrawTest, UnfinishedStrokeOnlyInCurrentFinishedAlsoInForeAndFixed) {
    auto pencil = ShGraph::make<ShPencil>(kSide, kSide);
    pencil->setWidth(6);
    pencil->setColor(UIColor::redColor());
    touch(*pencil, kShTouchDown, {10, 60});
    touch(*pencil, kShTouchMove, {60, 60});
    draw(*pencil);
    EXPECT_EQ(pixel(current.get(), 40, 60), kRed);
    EXPECT_EQ(channel(pixel(fore.get(), 40, 60), 3), 0);
    EXPECT_EQ(pixel(fixed.get(), 40, 60), kWhite);

    touch(*pencil, kShTouchUp, {110, 60});
    ASSERT_TRUE(pencil->isFinished());
    draw(*pencil);
    EXPECT_EQ(pixel(fore.get(), 90, 60), kRed);  // the end point's segment is drawn
    EXPECT_EQ(pixel(fixed.get(), 40, 60), kRed);
    EXPECT_EQ(pixel(fixed.get(), 40, 20), kWhite);
}

TEST_F(LayeredDrawTest, LineTooShortIsNeverPainted) {
    auto line = ShGraph::make<ShLine>(kSide, kSide);
    line->setWidth(10);
    touch(*line, kShTouchDown, {60, 60});
    touch(*line, kShTouchMove, {61, 60});
    touch(*line, kShTouchUp, {61, 60});
    ASSERT_TRUE(line->isFinished());
    draw(*line);
    EXPECT_EQ(pixel(current.get(), 60, 60), kWhite);
    EXPECT_EQ(pixel(fixed.get(), 60, 60), kWhite);
}

TEST_F(LayeredDrawTest, EraserClearsTheForeLayerAndRecomposesFixedFromBack) {
    fill(back.get(), UIColor::blueColor().get());
    fill(fore.get(), UIColor::blackColor().get());
    fill(fixed.get(), UIColor::blackColor().get());
    auto eraser = ShGraph::make<ShEraser>(kSide, kSide);
    eraser->setWidth(10);
    touch(*eraser, kShTouchDown, {10, 60});
    touch(*eraser, kShTouchMove, {110, 60});
    draw(*eraser);
    EXPECT_EQ(pixel(fore.get(), 60, 60), 0u);
    EXPECT_EQ(pixel(fore.get(), 60, 20), kBlack);
    for (int x : {0, 60, 119})
        for (int y : {0, 60, 119}) EXPECT_EQ(pixel(back.get(), x, y), kBlue) << x << ", " << y;
    EXPECT_EQ(pixel(fixed.get(), 60, 60), kBlue);
    EXPECT_EQ(pixel(fixed.get(), 60, 20), kBlack);
    EXPECT_EQ(pixel(current.get(), 60, 60), kBlue);
    EXPECT_EQ(pixel(current.get(), 60, 20), kBlack);
}

TEST_F(LayeredDrawTest, FinishedEraserTapErasesNothing) {
    fill(fore.get(), UIColor::blackColor().get());
    auto eraser = ShGraph::make<ShEraser>(kSide, kSide);
    eraser->setWidth(10);
    touch(*eraser, kShTouchDown, {60, 60});
    touch(*eraser, kShTouchDown, {60.2, 60.3});
    touch(*eraser, kShTouchUp, {60.2, 60.3});
    ASSERT_TRUE(eraser->isFinished());
    draw(*eraser);
    EXPECT_EQ(pixel(fore.get(), 60, 60), kBlack);
}

TEST_F(LayeredDrawTest, EraserDotPreviewShowsTheBackgroundInADisc) {
    fill(back.get(), UIColor::blueColor().get());
    fill(fixed.get(), UIColor::redColor().get());
    auto eraser = ShGraph::make<ShEraser>(kSide, kSide);
    eraser->setWidth(9);  // half side 4
    touch(*eraser, kShTouchDown, {60, 60});
    draw(*eraser);
    EXPECT_TRUE(eraser->hasPreviewContext());
    EXPECT_EQ(pixel(current.get(), 60, 60), kBlue);   // inside the disc
    EXPECT_EQ(pixel(current.get(), 56, 56), kRed);    // the square's corner, outside the disc
    EXPECT_EQ(pixel(current.get(), 50, 60), kWhite);  // outside the square
    EXPECT_EQ(pixel(back.get(), 60, 60), kBlue);
    EXPECT_EQ(pixel(fixed.get(), 60, 60), kRed);
}

TEST_F(LayeredDrawTest, HighlighterPaintsAtOpacity155) {
    current = canvas(kSide, kSide, 0);
    auto pen = ShGraph::make<ShHighLightPen>(kSide, kSide);
    pen->setWidth(12);
    pen->setColor(UIColor::blackColor());
    touch(*pen, kShTouchDown, {10, 60});
    touch(*pen, kShTouchMove, {110, 60});
    draw(*pen);
    EXPECT_NEAR(channel(pixel(current.get(), 60, 60), 3), 155, 1);
}

// A curve formed at (10, 60, 100, 50): its rotate handle at (60, 30).
std::unique_ptr<ShBezier> formedCurve(uint32_t owner, uint32_t drawer) {
    auto curve = ShGraph::make<ShBezier>(kSide, kSide);
    curve->setOwnerIP(owner);
    curve->setDrawerIP(drawer);
    const std::pair<CGPoint, CGPoint> drags[] = {
        {{20, 100}, {100, 100}}, {{0, 0}, {40, 70}}, {{0, 0}, {80, 70}}};
    for (const auto& [down, up] : drags) {
        CGRect clip;
        curve->addPointPointClipRectFrom(kShTouchDown, down, &clip, kShFromLocal);
        curve->addPointPointClipRectFrom(kShTouchUp, up, &clip, kShFromLocal);
    }
    return curve;
}

TEST_F(LayeredDrawTest, OwnShapeShowsHandlesAnotherDrawersAGreyBlock) {
    auto own = formedCurve(7, 7);
    ASSERT_EQ(own->getHotRect(), (CGRect{{10, 60}, {100, 50}}));
    draw(*own);
    EXPECT_EQ(pixel(current.get(), 60, 30), rgba(0, 155, 0));  // the rotate handle
    EXPECT_EQ(pixel(current.get(), 35, 66), kWhite);

    current = canvas(kSide, kSide, kWhite);
    auto other = formedCurve(7, 8);
    draw(*other);
    const uint32_t grey = pixel(current.get(), 35, 66);  // 50 at 0.24 over white
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(channel(grey, i), 206, 2) << i;
    EXPECT_EQ(pixel(current.get(), 60, 30), kWhite);
}

TEST_F(LayeredDrawTest, LayerToImageKeepsTheLayersSize) {
    fill(fore.get(), UIColor::redColor().get());
    const auto image = ShGraph::UIImageFromLaye(fore.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (CGSize{kSide, kSide}));
    const fnd::Data bytes = gfx::imageData(image.get(), PixelFormat::RGBA8888Premultiplied);
    ASSERT_EQ(bytes.size(), size_t{kSide} * kSide * 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(ShGraph::UIImageFromLaye(nullptr), nullptr);
}

}  // namespace
