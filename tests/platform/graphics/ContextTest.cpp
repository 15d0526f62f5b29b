// The context's state machine and primitives, read back pixel by pixel.
#include <numbers>
#include <thread>

#include "Platform/Graphics/testing/GraphicsTest.h"

namespace context_test {

using gfx::test::GraphicsTest;
using gfx::test::rgba;

constexpr uint32_t kWhite = rgba(255, 255, 255);
constexpr uint32_t kRed = rgba(255, 0, 0);
constexpr uint32_t kBlue = rgba(0, 0, 255);

class ContextTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        c = canvas(40, 40);
        c->setShouldAntialias(false);
    }
    fnd::Ref<CGContext> c;
};

TEST_F(ContextTest, CtmMovesAndScalesPathsAndLineWidth) {
    c->translateCTM(10, 10);
    c->scaleCTM(2, 2);
    c->setFillColorWithColor(UIColor::redColor().get());
    c->fillRect(CGRectMake(0, 0, 5, 5));  // device 10..20
    EXPECT_EQ(pixel(c.get(), 10, 10), kRed);
    EXPECT_EQ(pixel(c.get(), 19, 19), kRed);
    EXPECT_EQ(pixel(c.get(), 20, 20), kWhite);
    EXPECT_EQ(pixel(c.get(), 9, 9), kWhite);
    const CGAffineTransform t = c->getCTM();
    EXPECT_EQ(t, (CGAffineTransform{2, 0, 0, 2, 10, 10}));

    // A 2-unit line under a 2x scale is 4 pixels wide.
    c->setStrokeColorWithColor(UIColor::blueColor().get());
    c->setLineWidth(2);
    c->beginPath();
    c->moveToPoint(0, 10);  // device y = 30
    c->addLineToPoint(10, 10);
    c->strokePath();
    EXPECT_EQ(pixel(c.get(), 15, 28), kBlue);
    EXPECT_EQ(pixel(c.get(), 15, 31), kBlue);
    EXPECT_EQ(pixel(c.get(), 15, 27), kWhite);
    EXPECT_EQ(pixel(c.get(), 15, 32), kWhite);
}

TEST_F(ContextTest, PathIsKeptInDeviceSpaceWhenTheCtmChangesAfterwards) {
    c->beginPath();
    c->addRect(CGRectMake(0, 0, 4, 4));
    c->translateCTM(20, 20);  // does not move what is already in the path
    EXPECT_EQ(c->getPathBoundingBox(), CGRectMake(-20, -20, 4, 4));
    c->setFillColorWithColor(UIColor::redColor().get());
    c->fillPath();
    EXPECT_EQ(pixel(c.get(), 1, 1), kRed);
    EXPECT_EQ(pixel(c.get(), 21, 21), kWhite);
    EXPECT_TRUE(c->isPathEmpty());  // painting consumes the path
}

TEST_F(ContextTest, SaveAndRestoreBringBackColourCtmAndClip) {
    c->setFillColorWithColor(UIColor::redColor().get());
    c->saveGState();
    c->setFillColorWithColor(UIColor::blueColor().get());
    c->translateCTM(5, 5);
    c->clipToRect(CGRectMake(0, 0, 2, 2));
    EXPECT_EQ(c->getClipBoundingBox(), CGRectMake(0, 0, 2, 2));
    c->fillRect(CGRectMake(0, 0, 10, 10));
    c->restoreGState();
    EXPECT_EQ(pixel(c.get(), 6, 6), kBlue);
    EXPECT_EQ(pixel(c.get(), 8, 8), kWhite);  // clipped away
    c->fillRect(CGRectMake(30, 30, 2, 2));
    EXPECT_EQ(pixel(c.get(), 30, 30), kRed);
    EXPECT_EQ(c->getCTM(), CGAffineTransformIdentity);
    EXPECT_EQ(c->getClipBoundingBox(), CGRectMake(0, 0, 40, 40));

    expectDiag("ui", "restoreGState");
    c->restoreGState();  // unbalanced: reported, harmless
}

TEST_F(ContextTest, EvenOddFillAndClipLeaveTheInnerShapeOut) {
    c->setFillColorWithColor(UIColor::redColor().get());
    c->beginPath();
    c->addRect(CGRectMake(0, 0, 30, 30));
    c->addRect(CGRectMake(10, 10, 10, 10));
    c->eoFillPath();
    EXPECT_EQ(pixel(c.get(), 5, 5), kRed);
    EXPECT_EQ(pixel(c.get(), 15, 15), kWhite);

    auto d = canvas(40, 40);
    d->setShouldAntialias(false);
    d->beginPath();
    d->addRect(CGRectMake(0, 0, 40, 40));
    d->addRect(CGRectMake(10, 10, 10, 10));
    d->eoClip();  // the outline templates' "box minus polygon"
    d->setFillColorWithColor(UIColor::blueColor().get());
    d->fillRect(CGRectMake(0, 0, 40, 40));
    EXPECT_EQ(pixel(d.get(), 15, 15), kWhite);
    EXPECT_EQ(pixel(d.get(), 25, 25), kBlue);
}

TEST_F(ContextTest, EraserAndClearLeaveTransparentPixels) {
    // The pen family's eraser: Copy blend with a clear stroke colour.
    c->setBlendMode(kCGBlendModeCopy);
    c->setStrokeColorWithColor(UIColor::clearColor().get());
    c->setLineWidth(4);
    c->beginPath();
    c->moveToPoint(0, 10);
    c->addLineToPoint(40, 10);
    c->strokePath();
    EXPECT_EQ(pixel(c.get(), 20, 10), 0u);
    EXPECT_EQ(pixel(c.get(), 20, 20), kWhite);
    c->setBlendMode(kCGBlendModeNormal);
    c->clearRect(CGRectMake(0, 30, 5, 5));
    EXPECT_EQ(pixel(c.get(), 2, 32), 0u);
}

TEST_F(ContextTest, BlendModesMultiplyAndUnsupportedOnes) {
    c->setFillColorWithColor(UIColor::redColor().get());
    c->fillRect(CGRectMake(0, 0, 40, 40));
    c->setBlendMode(kCGBlendModeMultiply);
    c->setRGBFillColor(0.5, 1, 1, 1);
    c->fillRect(CGRectMake(0, 0, 10, 10));
    EXPECT_NEAR(static_cast<int>(pixel(c.get(), 5, 5) & 0xFF), 128, 1);

    expectDiag("ui", "blend mode 12");
    c->setBlendMode(kCGBlendModeHue);
    c->setFillColorWithColor(UIColor::blueColor().get());
    c->fillRect(CGRectMake(20, 20, 5, 5));
    EXPECT_EQ(pixel(c.get(), 22, 22), kBlue);  // drawn as normal
}

TEST_F(ContextTest, ArcsRunClockwiseOnScreen) {
    // A quarter from angle 0 (right) clockwise to pi/2 (down) is the bottom-right quarter.
    c->setFillColorWithColor(UIColor::redColor().get());
    c->beginPath();
    c->moveToPoint(20, 20);
    c->addArc(20, 20, 15, 0, std::numbers::pi / 2, true);
    c->closePath();
    c->fillPath();
    EXPECT_EQ(pixel(c.get(), 27, 27), kRed);
    EXPECT_EQ(pixel(c.get(), 27, 13), kWhite);
    EXPECT_EQ(pixel(c.get(), 13, 27), kWhite);

    // The same angles counter-clockwise take the other three quarters.
    auto d = canvas(40, 40);
    d->setShouldAntialias(false);
    d->setFillColorWithColor(UIColor::redColor().get());
    d->beginPath();
    d->moveToPoint(20, 20);
    d->addArc(20, 20, 15, 0, std::numbers::pi / 2, false);
    d->closePath();
    d->fillPath();
    EXPECT_EQ(pixel(d.get(), 27, 27), kWhite);
    EXPECT_EQ(pixel(d.get(), 27, 13), kRed);
    EXPECT_EQ(pixel(d.get(), 13, 27), kRed);
}

TEST_F(ContextTest, DashesFollowTheLengthsInUserUnits) {
    c->setStrokeColorWithColor(UIColor::blackColor().get());
    c->setLineWidth(2);
    c->setLineDash(0, {5, 3, 5, 3});
    c->beginPath();
    c->moveToPoint(0, 20);
    c->addLineToPoint(40, 20);
    c->strokePath();
    EXPECT_EQ(pixel(c.get(), 2, 20), rgba(0, 0, 0));
    EXPECT_EQ(pixel(c.get(), 6, 20), kWhite);  // in the 3-unit gap 5..8
    EXPECT_EQ(pixel(c.get(), 9, 20), rgba(0, 0, 0));
}

TEST_F(ContextTest, LinearGradientRespectsItsEndOptions) {
    auto g = CGGradient::createWithColors({UIColor::blackColor(), UIColor::whiteColor()});
    ASSERT_TRUE(g);
    auto d = canvas(40, 4, 0);
    d->drawLinearGradient(g.get(), {10, 0}, {30, 0}, 0);
    EXPECT_EQ(pixel(d.get(), 5, 1), 0u);  // before the start: not drawn
    EXPECT_EQ(pixel(d.get(), 35, 1), 0u);
    EXPECT_NEAR(static_cast<int>(pixel(d.get(), 20, 1) & 0xFF), 128, 8);
    d->drawLinearGradient(g.get(), {10, 0}, {30, 0},
                          kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation);
    EXPECT_EQ(pixel(d.get(), 5, 1), rgba(0, 0, 0));
    EXPECT_EQ(pixel(d.get(), 35, 1), kWhite);
    EXPECT_FALSE(CGGradient::createWithColors({UIColor::blackColor()}, {0, 1}));
}

TEST_F(ContextTest, ImageContextsStackPerThreadAndGiveTheirPicture) {
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    UIGraphicsBeginImageContextWithOptions({3.5, 2}, true, 0);
    CGContext* outer = UIGraphicsGetCurrentContext();
    ASSERT_NE(outer, nullptr);
    UIGraphicsBeginImageContext({2, 2});
    EXPECT_NE(UIGraphicsGetCurrentContext(), outer);
    UIGraphicsEndImageContext();
    ASSERT_EQ(UIGraphicsGetCurrentContext(), outer);
    outer->setFillColorWithColor(UIColor::redColor().get());
    outer->fillRect(CGRectMake(0, 0, 1, 1));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(4, 2));  // rounded up, 1x
    auto pixels = gfx::imageData(image.get(), PixelFormat::RGBA8888Premultiplied);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin() + 4, pixels.begin() + 8)),
              (std::vector<uint8_t>{255, 255, 255, 255}));  // opaque: white, not clear

    std::thread worker([] {
        EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);  // a worker has its own stack
        UIGraphicsBeginImageContext({1, 1});
        EXPECT_NE(UIGraphicsGetCurrentContext(), nullptr);
        UIGraphicsEndImageContext();
    });
    worker.join();

    expectDiag("ui", "without its Begin");
    UIGraphicsEndImageContext();
}

TEST_F(ContextTest, LayersDrawIntoOtherContextsAndCopyOut) {
    auto layer = CGLayer::createWithContext(c.get(), {10, 10});
    ASSERT_TRUE(layer);
    CGContext* lc = layer->getContext();
    lc->setFillColorWithColor(UIColor::blueColor().get());
    lc->fillRect(CGRectMake(0, 0, 5, 5));
    c->drawLayerAtPoint({20, 20}, layer.get());
    EXPECT_EQ(pixel(c.get(), 22, 22), kBlue);
    EXPECT_EQ(pixel(c.get(), 27, 27), kWhite);  // the layer's transparent part
    auto image = gfx::imageFromLayer(layer.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(10, 10));
}

}  // namespace context_test
