// Image data types: buffers wrapped or copied, crops that respect row order, orientation,
// resizing caps, the codec hook; colours.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class ImageTest : public fnd::test::MainLoopTest {};

// A 3x2 Gray8 picture whose pixel value is 10*y + x in picture coordinates.
std::vector<uint8_t> grayPicture(RowOrder order) {
    std::vector<uint8_t> px(3 * 2);
    for (int y = 0; y < 2; ++y) {
        const int row = order == RowOrder::TopDown ? y : 1 - y;
        for (int x = 0; x < 3; ++x) px[row * 3 + x] = static_cast<uint8_t>(10 * y + x);
    }
    return px;
}

TEST_F(ImageTest, WrappedBufferIsSharedAndReleasedOnce) {
    auto* buffer = new uint8_t[4 * 2 * 2]();
    int releases = 0;
    {
        auto img = CGImage::createWithBuffer(buffer, 2, 2, 8, PixelFormat::RGBA8888Premultiplied,
                                             RowOrder::BottomUp, [&](void* p) {
                                                 ++releases;
                                                 delete[] static_cast<uint8_t*>(p);
                                             });
        ASSERT_TRUE(img);
        buffer[0] = 77;  // later writes show through
        EXPECT_EQ(img->bytes()[0], 77);
        auto copy =
            CGImage::createWithBytes(img->bytes(), 2, 2, 8, PixelFormat::RGBA8888Premultiplied);
        buffer[0] = 1;
        EXPECT_EQ(copy->bytes()[0], 77);
    }
    EXPECT_EQ(releases, 1);
}

TEST_F(ImageTest, InconsistentSizesAreRefused) {
    uint8_t px[16] = {};
    struct Case {
        size_t w, h, bpr;
    };
    for (const Case& c : {Case{0, 1, 4}, Case{2, 2, 7}, Case{40000, 1, 160000},
                          Case{1u << 15, 1u << 15, 1u << 17}}) {
        EXPECT_FALSE(CGImage::createWithBytes(px, c.w, c.h, c.bpr, PixelFormat::RGBA8888));
    }
    expectDiag("media", "refused");
}

TEST_F(ImageTest, CropsReadPictureRowsInEitherRowOrder) {
    for (RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
        const auto px = grayPicture(order);
        auto img = CGImage::createWithBytes(px.data(), 3, 2, 3, PixelFormat::Gray8, order);
        auto crop = img->createWithImageInRect(CGRectMake(1, 1, 5, 5));  // clamped to 2x1
        ASSERT_TRUE(crop);
        EXPECT_EQ(crop->width(), 2u);
        EXPECT_EQ(crop->height(), 1u);
        EXPECT_EQ(crop->rowOrder(), RowOrder::TopDown);
        EXPECT_EQ(crop->dataCopy(), (fnd::Data{11, 12}));
    }
}

TEST_F(ImageTest, UIImageSizeFollowsScaleOrientationAndCaps) {
    std::vector<uint8_t> px(40 * 20 * 4);
    auto cg = CGImage::createWithBytes(px.data(), 40, 20, 160, PixelFormat::RGBA8888);
    EXPECT_EQ(UIImage::imageWithCGImage(cg)->size(), CGSizeMake(40, 20));
    EXPECT_EQ(UIImage::imageWithCGImageScaleOrientation(cg, 2, UIImageOrientationRight)->size(),
              CGSizeMake(10, 20));
    auto stretch =
        UIImage::imageWithCGImage(cg)->stretchableImageWithLeftCapWidthTopCapHeight(10, 5);
    EXPECT_EQ(stretch->capInsets(), UIEdgeInsetsMake(5, 10, 14, 29));
    EXPECT_EQ(stretch->resizingMode(), UIImageResizingModeStretch);
    EXPECT_EQ(
        UIImage::imageWithCGImage(cg)->resizableImageWithCapInsets({1, 2, 3, 4})->resizingMode(),
        UIImageResizingModeTile);
}

TEST_F(ImageTest, DecodingGoesThroughTheInstalledCodec) {
    EXPECT_FALSE(UIImage::imageWithData(fnd::Data{1, 2, 3}));
    expectDiag("resources", "no image codecs");
    uint8_t pixel[4] = {1, 2, 3, 4};
    fnd::setImageDecoder([&](const fnd::Data& d) {
        return d.size() == 3 ? CGImage::createWithBytes(pixel, 1, 1, 4, PixelFormat::RGBA8888)
                             : nullptr;
    });
    auto img = UIImage::imageWithData(fnd::Data{1, 2, 3});
    fnd::setImageDecoder(nullptr);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->CGImage()->bytes()[3], 4);
}

TEST(ColorTest, NamedColoursComponentsAndEquality) {
    CGFloat r, g, b, a;
    ASSERT_TRUE(UIColor::orangeColor()->getRedGreenBlueAlpha(&r, &g, &b, &a));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0.5);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(UIColor::lightGrayColor()->isEqual(UIColor::colorWithWhiteAlpha(2.0 / 3, 1).get()));
    EXPECT_EQ(UIColor::redColor()->colorWithAlphaComponent(0.25)->alpha(), 0.25);
    EXPECT_DOUBLE_EQ(uik::systemBlue()->green(), 122.0 / 255);
    uint8_t px[4] = {};
    auto pattern = UIColor::colorWithPatternImage(
        UIImage::imageWithCGImage(CGImage::createWithBytes(px, 1, 1, 4, PixelFormat::RGBA8888)));
    EXPECT_FALSE(pattern->getRedGreenBlueAlpha(&r, &g, &b, &a));
}

}  // namespace
