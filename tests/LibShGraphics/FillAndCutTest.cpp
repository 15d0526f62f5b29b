// The flood fill over layers (empty canvas, inside an outline, diagonal areas, same colour,
// extended fill) and the region selection's cut, probed on pixels; and a gallery picture of
// every shape for review.
#include <gtest/gtest.h>

#include "Library/LibShGraphics/ScanLineFill.h"
#include "Library/LibShGraphics/ShFloodFill.h"
#include "Library/LibShGraphics/ShGraphFactory.h"
#include "Library/LibShGraphics/ShRgnSelect.h"
#include "Library/LibShGraphics/ShText.h"
#include "Platform/Graphics/testing/GraphicsTest.h"

namespace fill_and_cut_test {

using gfx::test::rgba;
constexpr int kW = 600, kH = 480;
constexpr uint32_t kRed = rgba(255, 0, 0);

void touch(ShGraph& s, int action, CGPoint p, int from = kShFromLocal) {
    CGRect clip = CGRectZero;
    s.addPointPointClipRectFrom(action, p, &clip, from);
}

class FillAndCutTest : public gfx::test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        for (auto* layer : {&back, &fore, &fixed})
            *layer = CGLayer::createWithContext(nullptr, {kW, kH});
        current = canvas(kW, kH);
        paint(fixed.get(), UIColor::whiteColor().get(), {{0, 0}, {kW, kH}});
    }
    static void paint(CGLayer* layer, const UIColor* color, CGRect r) {
        layer->getContext()->setFillColorWithColor(color);
        layer->getContext()->fillRect(r);
    }
    void draw(ShGraph& s) {
        s.drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
            fixed->getContext(), fore->getContext(), back->getContext(), current.get(), fixed.get(),
            fore.get(), back.get(), {{0, 0}, {kW, kH}});
    }
    std::unique_ptr<ShFloodFill> tapFill(CGPoint p) {
        auto fill = ShGraph::make<ShFloodFill>(kW, kH);
        fill->setColor(UIColor::redColor());
        touch(*fill, kShTouchDown, p);
        return fill;
    }
    static uint32_t bitmapPixel(const ShGraph& s, int x, int y) {
        const CGImage* image = s.getBitmap()->CGImage();
        uint32_t v;
        std::memcpy(&v, image->bytes() + y * image->bytesPerRow() + x * 4, 4);
        return v;
    }

    fnd::Ref<CGLayer> back, fore, fixed;
    fnd::Ref<CGContext> current;
};

TEST_F(FillAndCutTest, EmptyCanvasFillsEveryPixel) {
    auto fill = tapFill({300, 200});
    EXPECT_TRUE(fill->isFinished());
    draw(*fill);
    ASSERT_NE(fill->getBitmap(), nullptr);
    for (auto [x, y] : {std::pair{0, 0}, {599, 479}, {300, 200}, {0, 479}})
        EXPECT_EQ(bitmapPixel(*fill, x, y), kRed);
    EXPECT_EQ(pixel(fixed.get(), 599, 0), kRed);
    EXPECT_EQ(pixel(current.get(), 0, 479), kRed);
    EXPECT_EQ(pixel(fore.get(), 10, 10), kRed);
}

TEST_F(FillAndCutTest, OutlineKeepsTheFillInsideAndDiagonalsApart) {
    CGContext* c = fixed->getContext();
    c->setStrokeColorWithColor(UIColor::blackColor().get());
    c->setLineWidth(3);
    c->strokeEllipseInRect({{100, 100}, {200, 150}});  // antialiased outline
    // Two squares touching only at a corner.
    paint(fixed.get(), UIColor::blackColor().get(), {{400, 300}, {20, 20}});
    paint(fixed.get(), UIColor::blackColor().get(), {{420, 320}, {20, 20}});
    auto inside = tapFill({200, 175});
    draw(*inside);
    ASSERT_NE(inside->getBitmap(), nullptr);
    EXPECT_EQ(bitmapPixel(*inside, 200, 175), kRed);
    EXPECT_EQ(bitmapPixel(*inside, 10, 10), 0u);
    EXPECT_EQ(bitmapPixel(*inside, 100, 175), 0u);  // the outline itself stays
    auto corner = tapFill({405, 305});
    draw(*corner);
    EXPECT_EQ(bitmapPixel(*corner, 419, 319), kRed);
    EXPECT_EQ(bitmapPixel(*corner, 425, 325), 0u);
}

TEST_F(FillAndCutTest, SameColourGivesNoBitmap) {
    paint(fixed.get(), UIColor::redColor().get(), {{0, 0}, {kW, kH}});
    auto fill = tapFill({10, 10});
    draw(*fill);
    EXPECT_TRUE(fill->isFloodBmpFormed());
    EXPECT_EQ(fill->getBitmap(), nullptr);
    // A seed off the canvas fills nothing but still gives a transparent canvas-sized result.
    auto outside = tapFill({700, 10});
    draw(*outside);
    ASSERT_NE(outside->getBitmap(), nullptr);
    EXPECT_EQ(outside->getBitmap()->size(), (CGSize{kW, kH}));
    EXPECT_EQ(bitmapPixel(*outside, 599, 10), 0u);
    EXPECT_EQ(bitmapPixel(*outside, 0, 0), 0u);
}

TEST_F(FillAndCutTest, FillWorksAtTheCanvasSizeWhateverTheLayerSize) {
    // A layer larger than the canvas is cut to it; the fill stops at the canvas's edge.
    auto small = ShGraph::make<ShFloodFill>(kW / 2, kH / 2);
    small->setColor(UIColor::redColor());
    touch(*small, kShTouchDown, {10, 10});
    paint(fixed.get(), UIColor::blackColor().get(), {{0, 100}, {kW, 1}});
    small->formFloodfillBmp(fixed.get());
    ASSERT_NE(small->getBitmap(), nullptr);
    EXPECT_EQ(small->getBitmap()->size(), (CGSize{kW / 2, kH / 2}));
    EXPECT_EQ(bitmapPixel(*small, 299, 99), kRed);
    EXPECT_EQ(bitmapPixel(*small, 10, 100), 0u);  // the line on the layer's row 100
    EXPECT_EQ(bitmapPixel(*small, 10, 101), 0u);

    // A layer smaller than the canvas fills nothing.
    auto big = ShGraph::make<ShFloodFill>(kW * 2, kH);
    big->setColor(UIColor::redColor());
    touch(*big, kShTouchDown, {10, 10});
    big->formFloodfillBmp(fixed.get());
    EXPECT_TRUE(big->isFloodBmpFormed());
    EXPECT_EQ(big->getBitmap(), nullptr);
}

TEST_F(FillAndCutTest, ReceivedBitmapOfAnotherSizeCoversTheCanvas) {
    constexpr size_t w = kW / 2, h = kH / 3;
    auto half = UIImage::imageWithCGImage(CGImage::createWithBytes(
        std::vector<uint32_t>(w * h, kRed).data(), w, h, w * 4, PixelFormat::RGBA8888));
    auto received = ShGraph::make<ShFloodFillEx>(kW, kH);
    received->setOwnerIP(1);
    touch(*received, kShTouchDown, {5, 5}, kShFromPacket);
    received->setFloodFillBitmap(half);
    draw(*received);
    for (auto [x, y] : {std::pair{0, 0}, {599, 479}, {300, 240}, {0, 479}}) {
        EXPECT_EQ(pixel(fixed.get(), x, y), kRed) << x << "," << y;
        EXPECT_EQ(pixel(current.get(), x, y), kRed) << x << "," << y;
    }
}

TEST_F(FillAndCutTest, ScanLineFillFollowsFourNeighboursAndGrowsItsStack) {
    // A comb: every other column open to the bottom row, so the pending runs pile up.
    constexpr int w = 64, h = 64;
    std::vector<uint32_t> samples(w * h, 1), result(w * h, 0);
    for (int y = 0; y < h - 1; ++y)
        for (int x = 1; x < w; x += 2) samples[y * w + x] = 9;
    EXPECT_EQ(ScanLineFill::fill(samples.data(), result.data(), w, h, 0, h - 1, 5),
              size_t{w * h - (w / 2) * (h - 1)});
    EXPECT_EQ(result[0], 5u);
    EXPECT_EQ(result[1], 0u);
    EXPECT_EQ(ScanLineFill::fill(samples.data(), result.data(), w, h, 0, 0, 5), 0u);
    EXPECT_EQ(ScanLineFill::fill(samples.data(), result.data(), w, h, -1, 0, 7), 0u);
}

// The plain 4-connected fill, one pixel at a time: the oracle for the scan-line fill.
size_t plainFill(std::vector<uint32_t>& samples, std::vector<uint32_t>& result, int w, int h,
                 int x0, int y0, uint32_t fill) {
    const uint32_t old = samples[y0 * w + x0];
    if (old == fill) return 0;
    std::vector<std::pair<int, int>> todo{{x0, y0}};
    size_t filled = 0;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= w || y >= h || samples[y * w + x] != old) continue;
        samples[y * w + x] = result[y * w + x] = fill;
        ++filled;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    return filled;
}

struct Picture {
    const char* name;
    int w, h;
    std::vector<uint32_t> pixels;
};

// Walls of value 9 where `wall(x, y)` holds, else 1.
template <class Wall>
Picture picture(const char* name, int w, int h, Wall wall) {
    Picture p{name, w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), 1)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (wall(x, y)) p.pixels[y * w + x] = 9;
    return p;
}

// Walls at random with the given chance in percent, the same each run.
Picture noise(const char* name, int w, int h, unsigned percent) {
    uint32_t state = 12345;
    return picture(name, w, h, [&](int, int) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % 100 < percent;
    });
}

TEST_F(FillAndCutTest, ScanLineFillMatchesThePlainFill) {
    const Picture pictures[] = {
        picture("serpentine maze", 61, 48,
                [](int x, int y) { return x % 4 == 0 && (x / 4 % 2 ? y > 2 : y < 45); }),
        picture("corridors widening and narrowing", 70, 50,
                [](int x, int y) {
                    return (x % 10 == 0 && (x / 10 % 2 ? y > 1 : y < 48)) ||
                           (x % 10 > 2 + y % 6 && y % 9 == 4);
                }),
        picture("square spiral", 41, 41,
                [](int x, int y) {
                    const int ring = std::min({x, y, 40 - x, 40 - y});
                    return ring % 2 == 1 && !(x == ring + 1 && y == ring);
                }),
        noise("sparse noise, wide runs", 120, 40, 4),
        noise("noise", 64, 64, 25),
        noise("dense noise, narrow runs", 64, 64, 40),
    };
    for (const Picture& p : pictures) {
        for (auto [x, y] :
             {std::pair{0, 0}, {p.w - 1, p.h - 1}, {p.w / 2, p.h / 2}, {1, p.h / 3}}) {
            SCOPED_TRACE(testing::Message() << p.name << " from " << x << "," << y);
            std::vector<uint32_t> expected = p.pixels, expectedResult(p.pixels.size(), 0);
            std::vector<uint32_t> samples = p.pixels, result(p.pixels.size(), 0);
            EXPECT_EQ(ScanLineFill::fill(samples.data(), result.data(), p.w, p.h, x, y, 5),
                      plainFill(expected, expectedResult, p.w, p.h, x, y, 5));
            EXPECT_EQ(samples, expected);
            EXPECT_EQ(result, expectedResult);
        }
    }
}

TEST_F(FillAndCutTest, ExtendedFillPaintsOnlyOnceFinal) {
    auto local = ShGraph::make<ShFloodFillEx>(kW, kH);
    local->setColor(UIColor::redColor());
    touch(*local, kShTouchDown, {5, 5});
    EXPECT_FALSE(local->isFinished());
    draw(*local);
    ASSERT_NE(local->getBitmap(), nullptr);
    EXPECT_TRUE(local->isBitmapGetted());
    EXPECT_EQ(pixel(fixed.get(), 5, 5), rgba(255, 255, 255));

    // A received one computes nothing and paints the bitmap it is given.
    auto received = ShGraph::make<ShFloodFillEx>(kW, kH);
    received->setOwnerIP(1);
    touch(*received, kShTouchDown, {5, 5}, kShFromPacket);
    draw(*received);
    EXPECT_FALSE(received->isFloodBmpFormed());
    received->setFloodFillBitmap(fnd::Ref<UIImage>(local->getBitmap()));
    draw(*received);
    EXPECT_EQ(pixel(fixed.get(), 5, 5), kRed);
}

TEST_F(FillAndCutTest, RegionCutLeavesATransparentHole) {
    paint(fore.get(), UIColor::blueColor().get(), {{0, 0}, {kW, kH}});
    auto cut = ShGraph::make<ShRgnSelect>(kW, kH);
    touch(*cut, kShTouchDown, {100, 100});
    touch(*cut, kShTouchMove, {200, 150});
    touch(*cut, kShTouchUp, {200, 150});
    EXPECT_TRUE(cut->isFinished());
    ASSERT_TRUE(cut->isDataFormed());
    draw(*cut);
    ASSERT_NE(cut->getBitmap(), nullptr);
    EXPECT_EQ(cut->getBitmap()->size(), (CGSize{100, 50}));
    EXPECT_EQ(pixel(fore.get(), 150, 120), 0u);
    EXPECT_EQ(pixel(fore.get(), 50, 50), rgba(0, 0, 255));
    EXPECT_EQ(pixel(fixed.get(), 50, 50), rgba(0, 0, 255));

    auto vertical = ShGraph::make<ShRgnSelect>(kW, kH);
    touch(*vertical, kShTouchDown, {100, 100});
    touch(*vertical, kShTouchUp, {100, 200});
    EXPECT_TRUE(vertical->isFinished());
    EXPECT_FALSE(vertical->isDataFormed());
}

// Every drawable type dragged into a cell of one picture, compared with its reference.
TEST_F(FillAndCutTest, GalleryOfEveryShape) {
    const ShGraphFactory shapes = ShGraphFactory::withBuiltInShapes();
    const int types[] = {2,  6,  7,  9,  10, 11, 13, 14, 15, 17, 18, 19, 23, 24, 26, 27, 32,
                         33, 34, 35, 36, 37, 38, 40, 41, 42, 43, 46, 49, 50, 54, 3,  45};
    constexpr int cols = 7, cell = 84;
    auto page = canvas(kW, kH, rgba(255, 255, 255));
    paint(fixed.get(), UIColor::blackColor().get(), {{0, 0}, {kW, kH}});
    for (size_t i = 0; i < std::size(types); ++i) {
        const CGFloat x = 8 + static_cast<CGFloat>(i % cols) * cell;
        const CGFloat y = 8 + static_cast<CGFloat>(i / cols) * cell;
        auto s = shapes.makeForTool(types[i], kW, kH);
        ASSERT_NE(s, nullptr) << types[i];
        s->setColor(UIColor::colorWithRedGreenBlueAlpha(0.1, 0.2, 0.8, 1));
        s->setWidth(types[i] == 49 || types[i] == 32 ? 8 : 2);
        touch(*s, kShTouchDown, {x, y});
        for (int k = 1; k <= 8; ++k)
            touch(*s, kShTouchMove, {x + k * 8.5, y + (k % 2 ? k * 8.5 : k * 6.0)});
        touch(*s, kShTouchUp, {x + 68, y + 68});
        if (auto* text = dynamic_cast<ShText*>(s.get())) {
            auto words = fnd::make<NSAttributedString>();
            words->initWithString("Text box");
            text->setText(words);
        }
        s->finishGraph();
        if (types[i] == 45) {
            // A fill of one cell's square.
            paint(fixed.get(), UIColor::whiteColor().get(), {{x, y}, {60, 60}});
            draw(*s);
            if (s->getBitmap()) page->drawImage({{0, 0}, {kW, kH}}, s->getBitmap()->CGImage());
            continue;
        }
        s->drawClipRect(page.get(), {{0, 0}, {kW, kH}});
    }
    expectSnapshot(page.get(), "shape-gallery");
}

}  // namespace fill_and_cut_test
