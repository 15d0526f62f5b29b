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

// A stretched picture ending half a pixel in, as a field 47.5 points high or wide does: its
// frame shows at its edges and nowhere inside (a copy of the frame once ran across the field).
TEST_F(ImageIOTest, AStretchedPictureAtAHalfPixelShowsItsFrameOnlyAtItsEdges) {
    constexpr int kSide = 64;
    const uint32_t white = rgba(255, 255, 255), grey = rgba(128, 128, 128);
    std::vector<uint32_t> px(kSide * kSide, white);
    for (int i = 0; i < kSide; ++i)
        for (int edge : {0, kSide - 1}) px[edge * kSide + i] = px[i * kSide + edge] = grey;
    auto image =
        UIImage::imageWithCGImage(CGImage::createWithBytes(px.data(), kSide, kSide, kSide * 4,
                                                           PixelFormat::RGBA8888Premultiplied))
            ->resizableImageWithCapInsets({15, 15, 15, 15});
    for (const CGRect place : {CGRectMake(10, 10, 300, 47.5), CGRectMake(10, 10, 47.5, 300),
                               CGRectMake(10, 10.5, 300, 47.5), CGRectMake(10.5, 10, 47.5, 300)}) {
        SCOPED_TRACE(testing::Message() << place.origin.x << "," << place.origin.y << " "
                                        << place.size.width << "x" << place.size.height);
        auto c = canvas(320, 320, white);
        gfx::drawImageInContext(c.get(), image.get(), place);
        const int midX = static_cast<int>(CGRectGetMidX(place)),
                  midY = static_cast<int>(CGRectGetMidY(place));
        const int top = static_cast<int>(place.origin.y), left = static_cast<int>(place.origin.x);
        const int bottom = static_cast<int>(CGRectGetMaxY(place)),
                  right = static_cast<int>(CGRectGetMaxX(place));
        for (int y = top + 2; y < bottom - 2; ++y)
            EXPECT_EQ(pixel(c.get(), midX, y), white) << "row " << y;
        for (int x = left + 2; x < right - 2; ++x)
            EXPECT_EQ(pixel(c.get(), x, midY), white) << "column " << x;
        EXPECT_TRUE(pixel(c.get(), midX, top) != white || pixel(c.get(), midX, top + 1) != white)
            << "the top edge";
        EXPECT_TRUE(pixel(c.get(), left, midY) != white || pixel(c.get(), left + 1, midY) != white)
            << "the left edge";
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
