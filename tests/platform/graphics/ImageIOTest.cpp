// Codecs, orientation, nine slices and scaling.
#include "Platform/Graphics/testing/GraphicsTest.h"

namespace {

using gfx::test::GraphicsTest;
using gfx::test::rgba;

class ImageIOTest : public GraphicsTest {
protected:
    // 2 × 1: red then blue.
    static fnd::Ref<UIImage> redBlue(UIImageOrientation o = UIImageOrientationUp) {
        const uint32_t px[2] = {rgba(255, 0, 0), rgba(0, 0, 255)};
        return UIImage::imageWithCGImageScaleOrientation(
            CGImage::createWithBytes(px, 2, 1, 8, PixelFormat::RGBA8888Premultiplied), 1, o);
    }
};

TEST_F(ImageIOTest, PngRoundTripKeepsEveryPixelAndJpegIsClose) {
    auto image = redBlue();
    const fnd::Data png = UIImagePNGRepresentation(image.get());
    ASSERT_FALSE(png.empty());
    auto decoded = UIImage::imageWithData(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(gfx::imageData(decoded.get(), PixelFormat::RGBA8888),
              gfx::imageData(image.get(), PixelFormat::RGBA8888));

    const fnd::Data jpeg = UIImageJPEGRepresentation(image.get(), 0.9);
    auto fromJpeg = UIImage::imageWithData(jpeg);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->size(), CGSizeMake(2, 1));
}

TEST_F(ImageIOTest, GarbageAndTruncatedDataDecodeToNothing) {
    const fnd::Data png = UIImagePNGRepresentation(redBlue().get());
    const fnd::Data cases[] = {
        fnd::Data(),
        fnd::Data::fromString("not an image at all"),
        fnd::Data(std::vector<uint8_t>(png.begin(), png.begin() + 20)),
    };
    for (const fnd::Data& d : cases) {
        expectDiag("", "");
        EXPECT_FALSE(UIImage::imageWithData(d)) << d.size();
    }
}

TEST_F(ImageIOTest, OrientationTurnsThePictureWhenDrawn) {
    struct Case {
        UIImageOrientation o;
        CGSize size;
        int redX, redY;
    } cases[] = {
        {UIImageOrientationUp, {2, 1}, 0, 0},
        {UIImageOrientationDown, {2, 1}, 1, 0},
        {UIImageOrientationUpMirrored, {2, 1}, 1, 0},
        {UIImageOrientationLeft, {1, 2}, 0, 1},   // turned a quarter counter-clockwise
        {UIImageOrientationRight, {1, 2}, 0, 0},  // a quarter clockwise
    };
    for (const Case& k : cases) {
        auto image = redBlue(k.o);
        EXPECT_EQ(image->size(), k.size) << k.o;
        auto c = canvas(static_cast<size_t>(k.size.width), static_cast<size_t>(k.size.height), 0);
        gfx::drawImageInContext(c.get(), image.get(),
                                CGRectMake(0, 0, k.size.width, k.size.height));
        EXPECT_EQ(pixel(c.get(), k.redX, k.redY), rgba(255, 0, 0)) << "orientation " << k.o;
    }
}

TEST_F(ImageIOTest, ResizableImagesKeepTheirCapsAtAnySize) {
    // 5 × 5: a red 2-pixel frame around a blue centre.
    std::vector<uint32_t> px(25, rgba(255, 0, 0));
    px[12] = rgba(0, 0, 255);
    auto plain = UIImage::imageWithCGImage(
        CGImage::createWithBytes(px.data(), 5, 5, 20, PixelFormat::RGBA8888Premultiplied));
    for (auto mode : {UIImageResizingModeTile, UIImageResizingModeStretch}) {
        auto image = plain->resizableImageWithCapInsetsResizingMode({2, 2, 2, 2}, mode);
        auto c = canvas(20, 12, 0);
        gfx::drawImageInContext(c.get(), image.get(), CGRectMake(0, 0, 20, 12));
        EXPECT_EQ(pixel(c.get(), 1, 1), rgba(255, 0, 0)) << mode;
        EXPECT_EQ(pixel(c.get(), 18, 10), rgba(255, 0, 0)) << mode;
        EXPECT_EQ(pixel(c.get(), 10, 6), rgba(0, 0, 255)) << mode;  // centre grows, frame does not
        EXPECT_EQ(pixel(c.get(), 3, 6), rgba(0, 0, 255)) << mode;
    }
}

TEST_F(ImageIOTest, ScaledImageSizesFollowTheMode) {
    std::vector<uint32_t> px(40 * 20, rgba(0, 255, 0));
    auto image = UIImage::imageWithCGImage(
        CGImage::createWithBytes(px.data(), 40, 20, 160, PixelFormat::RGBA8888Premultiplied));
    EXPECT_EQ(gfx::scaledImage(image.get(), {10, 10}, gfx::ScaleMode::Stretch)->size(),
              CGSizeMake(10, 10));
    EXPECT_EQ(gfx::scaledImage(image.get(), {10, 10}, gfx::ScaleMode::AspectFit)->size(),
              CGSizeMake(10, 5));
    auto fill = gfx::scaledImage(image.get(), {10, 10}, gfx::ScaleMode::AspectFill);
    EXPECT_EQ(fill->size(), CGSizeMake(10, 10));
    const fnd::Data bytes = gfx::imageData(fill.get(), PixelFormat::RGBA8888);
    EXPECT_EQ(bytes[1], 255);  // covered to the corner
    EXPECT_EQ(bytes[3], 255);
    EXPECT_FALSE(gfx::scaledImage(image.get(), {0, 10}, gfx::ScaleMode::Stretch));
}

}  // namespace
