// The student screen's frame buffer: updates compose into one frame, rectangles are clipped
// to it, reports that disagree with the announced frame are counted drops, and a picture keeps
// the buffer it wraps alive after the next announcement.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "View/Broadcast/ScreenFrameBuffer.h"

namespace {

using Drop = ScreenFrameBuffer::Drop;

// A tile whose every pixel says where it came from: red = frame x, green = frame y.
std::vector<uint8_t> Tile(int x0, int y0, int width, int height) {
    std::vector<uint8_t> tile;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tile.insert(tile.end(),
                        {static_cast<uint8_t>(x0 + x), static_cast<uint8_t>(y0 + y), 0x5A, 0xFF});
    return tile;
}

// The pixel at (x, y) of the frame: {red, green, blue, alpha}.
std::vector<uint8_t> Pixel(const ScreenFrameBuffer& frame, int x, int y) {
    const uint8_t* p = frame.bytes() + (static_cast<size_t>(y) * frame.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> From(int x, int y) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x5A, 0xFF};
}
const std::vector<uint8_t> kUntouched{0, 0, 0, 0};

}  // namespace

TEST(ScreenFrameBuffer, UpdatesComposeIntoTheFrameAndThePictureWrapsIt) {
    ScreenFrameBuffer frame;
    ASSERT_TRUE(frame.announce(8, 6));
    const auto a = Tile(1, 1, 3, 2), b = Tile(5, 3, 3, 3);
    ASSERT_TRUE(frame.update(1, 1, 3, 2, a.data(), a.size()));
    ASSERT_TRUE(frame.update(5, 3, 3, 3, b.data(), b.size()));
    EXPECT_EQ(Pixel(frame, 1, 1), From(1, 1));
    EXPECT_EQ(Pixel(frame, 3, 2), From(3, 2));
    EXPECT_EQ(Pixel(frame, 7, 5), From(7, 5));
    EXPECT_EQ(Pixel(frame, 4, 1), kUntouched);
    EXPECT_EQ(Pixel(frame, 0, 0), kUntouched);

    fnd::Ref<CGImage> picture = frame.picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->bytes(), frame.bytes()) << "wrapped, not copied";
    EXPECT_EQ(picture->width(), 8u);
    EXPECT_EQ(picture->bytesPerRow(), 32u);
    EXPECT_EQ(picture->pixelFormat(), PixelFormat::RGBA8888Premultiplied);

    // A whole frame (the H.264 path) replaces everything; full-width rows copy in one go.
    const auto whole = Tile(0, 0, 8, 6);
    ASSERT_TRUE(frame.replace(whole.data(), whole.size()));
    EXPECT_EQ(std::memcmp(frame.bytes(), whole.data(), whole.size()), 0);
    const auto rows = Tile(0, 2, 8, 2);
    ASSERT_TRUE(frame.update(0, 2, 8, 2, rows.data(), rows.size()));
    EXPECT_EQ(Pixel(frame, 7, 3), From(7, 3));
}

TEST(ScreenFrameBuffer, RectanglesAreClippedToTheFrame) {
    struct Case {
        const char* name;
        int x, y, width, height;
        std::vector<std::pair<int, int>> inside;   // frame pixels written
        std::vector<std::pair<int, int>> outside;  // frame pixels left alone
    };
    const Case cases[] = {
        {"left and top", -2, -1, 4, 3, {{0, 0}, {1, 1}}, {{2, 0}, {0, 2}}},
        {"right edge", 6, 2, 4, 2, {{6, 2}, {7, 3}}, {{5, 2}, {7, 4}}},
        {"bottom edge", 2, 4, 2, 5, {{2, 4}, {3, 5}}, {{1, 5}, {4, 5}}},
        {"over everything", -1, -1, 10, 8, {{0, 0}, {7, 5}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFrameBuffer frame;
        ASSERT_TRUE(frame.announce(8, 6));
        const auto tile = Tile(c.x, c.y, c.width, c.height);
        ASSERT_TRUE(frame.update(c.x, c.y, c.width, c.height, tile.data(), tile.size()));
        for (auto [x, y] : c.inside) EXPECT_EQ(Pixel(frame, x, y), From(x, y)) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_EQ(Pixel(frame, x, y), kUntouched) << x << "," << y;
    }
}

TEST(ScreenFrameBuffer, ReportsThatDisagreeWithTheFrameAreCountedDrops) {
    const auto tile = Tile(0, 0, 4, 4);
    struct Case {
        const char* name;
        bool announced;
        std::function<bool(ScreenFrameBuffer&)> report;
        Drop reason;
    };
    const Case cases[] = {
        {"update before any size", false,
         [&](ScreenFrameBuffer& f) { return f.update(0, 0, 2, 2, tile.data(), tile.size()); },
         Drop::kNoFrame},
        {"frame before any size", false,
         [&](ScreenFrameBuffer& f) { return f.replace(tile.data(), tile.size()); }, Drop::kNoFrame},
        {"zero width", true,
         [&](ScreenFrameBuffer& f) { return f.update(0, 0, 0, 2, tile.data(), tile.size()); },
         Drop::kEmptyRect},
        {"negative height", true,
         [&](ScreenFrameBuffer& f) { return f.update(0, 0, 2, -2, tile.data(), tile.size()); },
         Drop::kEmptyRect},
        {"wholly outside", true,
         [&](ScreenFrameBuffer& f) { return f.update(8, 0, 2, 2, tile.data(), tile.size()); },
         Drop::kEmptyRect},
        {"far outside", true,
         [&](ScreenFrameBuffer& f) {
             return f.update(-2147483647, -2147483647, 2, 2, tile.data(), tile.size());
         },
         Drop::kEmptyRect},
        {"one byte short", true,
         [&](ScreenFrameBuffer& f) { return f.update(0, 0, 4, 4, tile.data(), tile.size() - 1); },
         Drop::kShortBytes},
        {"huge rectangle, few bytes", true,
         [&](ScreenFrameBuffer& f) {
             return f.update(0, 0, 2147483647, 2147483647, tile.data(), tile.size());
         },
         Drop::kShortBytes},
        {"no bytes", true, [&](ScreenFrameBuffer& f) { return f.update(0, 0, 1, 1, nullptr, 4); },
         Drop::kShortBytes},
        {"frame of another size", true,
         [&](ScreenFrameBuffer& f) { return f.replace(tile.data(), tile.size()); },
         Drop::kFrameBytes},
        {"zero side", false, [](ScreenFrameBuffer& f) { return f.announce(0, 10); },
         Drop::kBadSize},
        {"negative side", false, [](ScreenFrameBuffer& f) { return f.announce(10, -1); },
         Drop::kBadSize},
        {"side above the cap", false,
         [](ScreenFrameBuffer& f) { return f.announce(ScreenFrameBuffer::kMaxSide + 1, 1); },
         Drop::kBadSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFrameBuffer frame;
        if (c.announced) ASSERT_TRUE(frame.announce(8, 6));
        const std::vector<uint8_t> before =
            frame.hasFrame() ? std::vector<uint8_t>(frame.bytes(), frame.bytes() + 8 * 6 * 4)
                             : std::vector<uint8_t>{};
        EXPECT_FALSE(c.report(frame));
        EXPECT_EQ(frame.dropped(c.reason), 1u);
        if (c.announced)
            EXPECT_EQ(std::vector<uint8_t>(frame.bytes(), frame.bytes() + before.size()), before);
    }
}

TEST(ScreenFrameBuffer, APictureKeepsItsBufferAfterTheNextAnnouncement) {
    ScreenFrameBuffer frame;
    ASSERT_TRUE(frame.announce(2, 2));
    const auto tile = Tile(0, 0, 2, 2);
    ASSERT_TRUE(frame.replace(tile.data(), tile.size()));
    fnd::Ref<CGImage> shown = frame.picture();
    ASSERT_TRUE(frame.announce(4, 4));  // a new, zeroed buffer
    EXPECT_NE(frame.bytes(), shown->bytes());
    EXPECT_EQ(std::memcmp(shown->bytes(), tile.data(), tile.size()), 0)
        << "the shown picture still reads its own pixels";
    EXPECT_EQ(Pixel(frame, 1, 1), kUntouched);
    EXPECT_FALSE(frame.announce(0, 0));
    EXPECT_EQ(frame.width(), 4) << "a refused size keeps the frame";
}
