// Bitmap contexts and pixel access, checked against the whiteboard's two pixel-level users:
// the 4-connected flood fill over sampled pixels and the bottom-up spray buffer.
#include <deque>
#include <vector>

#include "Platform/Graphics/testing/GraphicsTest.h"

namespace {

using gfx::test::GraphicsTest;
using gfx::test::rgba;

constexpr uint32_t kWhite = rgba(255, 255, 255);
constexpr uint32_t kBlack = rgba(0, 0, 0);

// The whiteboard fill's rules: sample the picture, compare whole packed pixels, mark filled
// pixels in the samples, and produce a transparent bitmap holding only the filled pixels.
struct FillResult {
    bool formed = false;  // false: the area already had the colour
    std::vector<uint32_t> bitmap;
};

FillResult floodFill(const UIImage* picture, int seedX, int seedY, uint32_t colour) {
    fnd::Data samples = gfx::imageData(picture, PixelFormat::RGBA8888Premultiplied);
    const auto w = static_cast<int64_t>(picture->size().width),
               h = static_cast<int64_t>(picture->size().height);
    gfx::PixelAccess px{samples.data(), static_cast<size_t>(w), static_cast<size_t>(h),
                        static_cast<size_t>(w) * 4, PixelFormat::RGBA8888Premultiplied};
    FillResult result;
    if (!px.contains(seedX, seedY)) return result;
    const uint32_t old = px.pixelAt(seedX, seedY);
    if (old == colour) return result;
    result.formed = true;
    result.bitmap.assign(static_cast<size_t>(w * h), 0);
    std::deque<std::pair<int64_t, int64_t>> seeds{{seedX, seedY}};
    while (!seeds.empty()) {
        auto [x, y] = seeds.front();
        seeds.pop_front();
        if (px.pixelAt(x, y) != old) continue;
        int64_t left = x, right = x;
        while (left > 0 && px.pixelAt(left - 1, y) == old) --left;
        while (right + 1 < w && px.pixelAt(right + 1, y) == old) ++right;
        for (int64_t i = left; i <= right; ++i) {
            px.setPixel(i, y, colour);
            result.bitmap[static_cast<size_t>(y * w + i)] = colour;
            if (y > 0 && px.pixelAt(i, y - 1) == old) seeds.emplace_back(i, y - 1);
            if (y + 1 < h && px.pixelAt(i, y + 1) == old) seeds.emplace_back(i, y + 1);
        }
    }
    return result;
}

fnd::Ref<UIImage> pictureOf(CGContext* c) {
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(c));
}

class FloodFillTest : public GraphicsTest {};

TEST_F(FloodFillTest, EmptyWhiteCanvasFillsEveryPixel) {
    auto c = canvas(600, 480);
    const uint32_t red = gfx::packRGBA(UIColor::redColor().get());
    ASSERT_EQ(red, rgba(255, 0, 0));
    const FillResult r = floodFill(pictureOf(c.get()).get(), 300, 200, red);
    ASSERT_TRUE(r.formed);
    for (uint32_t v : r.bitmap) ASSERT_EQ(v, red);
}

TEST_F(FloodFillTest, ClosedOutlineFillsInsideOnlyAndAntialiasedEdgesStayOpen) {
    auto c = canvas(200, 160);
    c->setStrokeColorWithColor(UIColor::blackColor().get());
    c->setLineWidth(3);
    c->strokeEllipseInRect(CGRectMake(40, 30, 120, 100));  // antialiased outline
    const uint32_t blue = rgba(0, 0, 255);
    const FillResult r = floodFill(pictureOf(c.get()).get(), 100, 80, blue);
    ASSERT_TRUE(r.formed);
    auto at = [&](int x, int y) { return r.bitmap[static_cast<size_t>(y * 200 + x)]; };
    EXPECT_EQ(at(100, 80), blue);
    EXPECT_EQ(at(5, 5), 0u);  // outside stays transparent
    EXPECT_EQ(at(195, 155), 0u);
    EXPECT_EQ(at(40, 80), 0u);  // the outline itself
    // Every grey edge pixel (neither white nor black) stays unfilled.
    gfx::PixelAccess px = gfx::pixelAccess(c.get());
    size_t grey = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint32_t v = px.pixelAt(x, y);
            if (v != kWhite && v != kBlack) {
                ++grey;
                EXPECT_EQ(at(x, y), 0u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(grey, 0u) << "the outline should be antialiased";
    savePng(c.get(), "flood-outline");
}

TEST_F(FloodFillTest, AreasTouchingOnlyAtACornerStayApart) {
    auto c = canvas(20, 20);
    c->setShouldAntialias(false);
    c->setFillColorWithColor(UIColor::blackColor().get());
    c->fillRect(CGRectMake(10, 0, 10, 10));  // black top-right and bottom-left quarters
    c->fillRect(CGRectMake(0, 10, 10, 10));
    const FillResult r = floodFill(pictureOf(c.get()).get(), 2, 2, rgba(0, 255, 0));
    ASSERT_TRUE(r.formed);
    EXPECT_EQ(r.bitmap[9 * 20 + 9], rgba(0, 255, 0));
    EXPECT_EQ(r.bitmap[10 * 20 + 10], 0u);  // the diagonal neighbour's white area
    EXPECT_EQ(r.bitmap[19 * 20 + 19], 0u);
}

TEST_F(FloodFillTest, SameColourOrOutsideSeedFormsNothing) {
    auto c = canvas(30, 30);
    auto picture = pictureOf(c.get());
    EXPECT_FALSE(floodFill(picture.get(), 5, 5, kWhite).formed);
    EXPECT_FALSE(floodFill(picture.get(), 30, 5, rgba(1, 2, 3)).formed);
    EXPECT_FALSE(floodFill(picture.get(), -1, 5, rgba(1, 2, 3)).formed);
}

TEST_F(FloodFillTest, ResultBitmapDrawsOnlyTheFilledPixels) {
    // The fill's bitmap is straight-alpha RGBA over its own buffer, drawn over the canvas.
    auto c = canvas(8, 8);
    std::vector<uint32_t> bitmap(64, 0);
    bitmap[3 * 8 + 4] = rgba(255, 0, 0);
    auto image = CGImage::createWithBuffer(bitmap.data(), 8, 8, 32, PixelFormat::RGBA8888,
                                           RowOrder::TopDown, nullptr);
    c->drawImage(CGRectMake(0, 0, 8, 8), image.get());
    EXPECT_EQ(pixel(c.get(), 4, 3), rgba(255, 0, 0));
    EXPECT_EQ(pixel(c.get(), 3, 3), kWhite);
}

class SprayBufferTest : public GraphicsTest {
protected:
    static constexpr size_t W = 600, H = 480;
    // A dot at canvas (x, y) lives in buffer row H - 1 - y.
    void plot(std::vector<uint32_t>& buf, size_t x, size_t y, uint32_t v) {
        buf[x + (H - 1 - y) * W] = v;
    }
};

TEST_F(SprayBufferTest, BottomUpDotsShowInPlaceAndLaterDotsNeedNoNewImage) {
    std::vector<uint32_t> buf(W * H, 0);
    const uint32_t red = 255u | 0xFF000000u;
    auto image = CGImage::createWithBuffer(buf.data(), W, H, W * 4, PixelFormat::RGBA8888,
                                           RowOrder::BottomUp, nullptr);
    ASSERT_TRUE(image);
    plot(buf, 0, 0, red);
    plot(buf, 599, 479, red);
    EXPECT_EQ(buf[479 * 600], red);
    EXPECT_EQ(buf[599], red);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&buf[599]);
    EXPECT_EQ((std::vector<uint8_t>{bytes[0], bytes[1], bytes[2], bytes[3]}),
              (std::vector<uint8_t>{255, 0, 0, 255}));

    auto c = canvas(W, H);
    c->drawImage(CGRectMake(0, 0, W, H), image.get());
    EXPECT_EQ(pixel(c.get(), 0, 0), rgba(255, 0, 0));
    EXPECT_EQ(pixel(c.get(), 599, 479), rgba(255, 0, 0));
    EXPECT_EQ(pixel(c.get(), 0, 479), kWhite);

    plot(buf, 100, 50, red);  // written after the image was made
    c->drawImage(CGRectMake(0, 0, W, H), image.get());
    EXPECT_EQ(pixel(c.get(), 100, 50), rgba(255, 0, 0));
    EXPECT_EQ(pixel(c.get(), 100, 429), kWhite);
}

TEST_F(SprayBufferTest, BottomUpContextStoresRowZeroAtTheBottom) {
    auto c = CGBitmapContextCreate(nullptr, 4, 4, 8, 0, PixelFormat::RGBA8888, RowOrder::BottomUp);
    c->setShouldAntialias(false);
    c->setFillColorWithColor(UIColor::redColor().get());
    c->fillRect(CGRectMake(0, 0, 4, 1));  // the picture's top row
    auto* data = static_cast<uint32_t*>(CGBitmapContextGetData(c.get()));
    EXPECT_EQ(data[3 * 4], rgba(255, 0, 0));
    EXPECT_EQ(data[0], 0u);
    auto copy = CGBitmapContextCreateImage(c.get());
    EXPECT_EQ(copy->rowOrder(), RowOrder::BottomUp);
    auto shown = canvas(4, 4);
    shown->drawImage(CGRectMake(0, 0, 4, 4), copy.get());
    EXPECT_EQ(pixel(shown.get(), 2, 0), rgba(255, 0, 0));
    EXPECT_EQ(pixel(shown.get(), 2, 3), rgba(255, 255, 255));
}

class BitmapContextTest : public GraphicsTest {};

TEST_F(BitmapContextTest, FormatsStoreBytesInMemoryOrder) {
    struct Case {
        PixelFormat format;
        uint32_t redPixel;
    } cases[] = {
        {PixelFormat::RGBA8888Premultiplied, rgba(255, 0, 0)},
        {PixelFormat::RGBA8888, rgba(255, 0, 0)},
        {PixelFormat::RGBX8888, rgba(255, 0, 0)},
        {PixelFormat::BGRA8888Premultiplied, rgba(0, 0, 255)},  // bytes B G R A
        {PixelFormat::Gray8, 0},                                // one grey byte
    };
    for (const Case& k : cases) {
        auto c = CGBitmapContextCreate(nullptr, 2, 2, 8, 0, k.format);
        ASSERT_TRUE(c);
        c->setFillColorWithColor(UIColor::redColor().get());
        c->fillRect(CGRectMake(0, 0, 2, 2));
        const uint32_t v = pixel(c.get(), 1, 1);
        if (k.format == PixelFormat::Gray8) {
            EXPECT_GT(v, 0u);
            EXPECT_LT(v, 255u);  // a mid grey, in the pixel's single byte
        } else {
            EXPECT_EQ(v, k.redPixel) << static_cast<int>(k.format);
        }
    }
}

TEST_F(BitmapContextTest, InconsistentSizesAreRefused) {
    struct Case {
        size_t w, h, bits, bpr;
    } cases[] = {{0, 10, 8, 0},   {10, 0, 8, 0},    {10, 10, 16, 0},
                 {10, 10, 8, 39}, {40000, 1, 8, 0}, {32768, 32768, 8, 32768 * 4}};
    for (const Case& k : cases) {
        expectDiag("ui", "refused");
        EXPECT_FALSE(CGBitmapContextCreate(nullptr, k.w, k.h, k.bits, k.bpr, PixelFormat::RGBA8888))
            << k.w << "x" << k.h;
    }
}

TEST_F(BitmapContextTest, PixelAccessIgnoresOutsidePositions) {
    auto c = canvas(3, 3, 0);
    gfx::PixelAccess px = gfx::pixelAccess(c.get());
    px.setPixel(-1, 0, 7);
    px.setPixel(3, 0, 7);
    px.setPixel(0, 3, 7);
    EXPECT_EQ(px.pixelAt(-1, 0), 0u);
    EXPECT_EQ(px.pixelAt(0, 3), 0u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(px.pixelAt(i % 3, i / 3), 0u);
    EXPECT_FALSE(gfx::pixelAccess(nullptr).contains(0, 0));
}

TEST_F(BitmapContextTest, CallerBufferSeesDrawingAndImageIsACopy) {
    std::vector<uint32_t> buf(16, 0);
    auto c = CGBitmapContextCreate(buf.data(), 4, 4, 8, 16, PixelFormat::RGBA8888Premultiplied);
    c->setFillColorWithColor(UIColor::greenColor().get());
    c->fillRect(CGRectMake(0, 0, 4, 4));
    auto snapshot = CGBitmapContextCreateImage(c.get());
    EXPECT_EQ(buf[5], rgba(0, 255, 0));
    c->clearRect(CGRectMake(0, 0, 4, 4));
    EXPECT_EQ(buf[5], 0u);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(snapshot->bytes())[5], rgba(0, 255, 0));
}

}  // namespace
