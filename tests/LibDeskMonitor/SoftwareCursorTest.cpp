// The software cursor through the renderer: the built-in arrow at the screen's corner, moves
// that report one rectangle and put the screen back, shapes whose masks are padded to 32 bits,
// palette indices past the palette, and the cursor record's checks.
#include <gtest/gtest.h>

#include "Library/LibDeskMonitor/DesktopRenderer.h"
#include "tests/LibDeskMonitor/RendererEvents.h"
#include "tools/student-sim/ScreenRecordMaker.h"

namespace {

using screen::CursorDrop;
using screen::RenderDrop;
using screentest::Report;

constexpr uint32_t kShape = 1;
constexpr uint32_t kPosition = 2;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
const std::vector<uint8_t> kGrey = {0x40, 0x40, 0x40, 255};

class SoftwareCursorTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer.Create(), 1);
        renderer.SetCallback(&events);
        Feed(simscreen::BitmapRecord(kWidth, kHeight, {0, 0, kWidth, kHeight},
                                     simscreen::BitmapInfo(24),
                                     std::vector<uint8_t>(kWidth * kHeight * 3, 0x40)));
        background = renderer.Frame().pixels;
        events.events.clear();
    }
    void Feed(const std::vector<uint8_t>& record) {
        renderer.XferData(record.data(), static_cast<int>(record.size()));
    }
    void MoveTo(int x, int y) { Feed(simscreen::CursorRecord(kPosition, x, y, nullptr)); }
    std::vector<uint8_t> Pixel(int x, int y) const {
        const auto* p = renderer.Frame().pixels.data() + (y * kWidth + x) * 4;
        return {p, p + 4};
    }
    std::vector<uint8_t> Rgb(int x, int y) const {
        auto pixel = Pixel(x, y);
        pixel.pop_back();
        return pixel;
    }
    std::vector<_GdkRectangle> Updates() const {
        std::vector<_GdkRectangle> rects;
        for (const auto& e : events.events) {
            if (e.kind == Report::Update) rects.push_back(e.rect);
        }
        return rects;
    }

    CDesktopRenderer renderer;
    screentest::RendererEvents events;
    std::vector<uint8_t> background;
};

// The arrow's tip (10, 10) is opaque black; (11, 12) is white; (0, 0) is transparent.
TEST_F(SoftwareCursorTest, DefaultArrowHangsFromItsHotspot) {
    MoveTo(20, 20);
    EXPECT_EQ(Rgb(20, 20), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Rgb(21, 22), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(Pixel(10, 10), kGrey);
    EXPECT_EQ(Updates(), (std::vector<_GdkRectangle>{{10, 10, 32, 32}}));
}

TEST_F(SoftwareCursorTest, CursorNearTheCornerSkipsTheImagePartOffScreen) {
    MoveTo(3, 2);  // origin (-7, -8)
    EXPECT_EQ(Rgb(3, 2), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Rgb(4, 4), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(Updates(), (std::vector<_GdkRectangle>{{0, 0, 25, 24}}));
}

TEST_F(SoftwareCursorTest, MoveReportsOneRectangleOverBothPlacesAndRestoresTheScreen) {
    MoveTo(20, 20);
    events.events.clear();
    MoveTo(40, 30);
    EXPECT_EQ(Updates(), (std::vector<_GdkRectangle>{{10, 10, 52, 38}}));
    EXPECT_EQ(Pixel(20, 20), kGrey);
    EXPECT_EQ(Rgb(40, 30), (std::vector<uint8_t>{0, 0, 0}));

    events.events.clear();
    MoveTo(1000, 1000);  // wholly outside: only the old place is reported
    EXPECT_EQ(Updates(), (std::vector<_GdkRectangle>{{30, 20, 32, 28}}));
    EXPECT_EQ(renderer.Frame().pixels, background);
}

TEST_F(SoftwareCursorTest, BitmapUnderTheCursorIsKeptWhenTheCursorLeaves) {
    MoveTo(20, 20);
    auto bgr = simscreen::TestPicture(kWidth, kHeight, 3, 3);
    Feed(simscreen::BitmapRecord(kWidth, kHeight, {0, 0, kWidth, kHeight},
                                 simscreen::BitmapInfo(24), bgr));
    EXPECT_EQ(Rgb(20, 20), (std::vector<uint8_t>{0, 0, 0}));  // drawn again on top
    MoveTo(60, 45);
    MoveTo(-100, -100);
    const auto& frame = renderer.Frame().pixels;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        ASSERT_EQ(frame[i * 4], bgr[i * 3 + 2]) << "pixel " << i;
        ASSERT_EQ(frame[i * 4 + 2], bgr[i * 3]) << "pixel " << i;
    }
}

// A 33-pixel-wide cursor: AND rows are 8 bytes apart, not 4. Row 0 is transparent with a zero
// colour, row 1 opaque in the colour.
simscreen::CursorImage WideCursor() {
    simscreen::CursorImage image{0, 0, 33, 2, 24, {}, {}};
    image.andMask = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    image.colour.assign(33 * 3, 0);
    for (int x = 0; x < 33; ++x) image.colour.insert(image.colour.end(), {0x10, 0x20, 0x30});
    return image;
}

TEST_F(SoftwareCursorTest, ShapeMaskRowsAreReadAtTheirPaddedStride) {
    const auto image = WideCursor();
    Feed(simscreen::CursorRecord(kShape | kPosition, 5, 5, &image));
    for (int x = 5; x < 38; ++x) {
        EXPECT_EQ(Rgb(x, 5), (std::vector<uint8_t>{0x40, 0x40, 0x40})) << x;
        EXPECT_EQ(Rgb(x, 6), (std::vector<uint8_t>{0x30, 0x20, 0x10})) << x;
    }
    EXPECT_EQ(Pixel(38, 6), kGrey);
}

TEST_F(SoftwareCursorTest, PaletteIndicesPastThePaletteTakeItsLastEntry) {
    simscreen::CursorImage image{0, 0, 3, 1, 8, {0, 0, 0, 0}, {1, 2, 200}};
    Feed(simscreen::CursorRecord(kShape | kPosition, 0, 0, &image));
    // Palette values land as stored: the low byte in red.
    EXPECT_EQ(Pixel(0, 0), (std::vector<uint8_t>{0x80, 0, 0, 0}));
    EXPECT_EQ(Pixel(1, 0), (std::vector<uint8_t>{0, 0x80, 0, 0}));
    EXPECT_EQ(Pixel(2, 0), (std::vector<uint8_t>{0x80, 0x80, 0, 0}));
}

TEST_F(SoftwareCursorTest, UnknownDepthRemovesTheCursor) {
    MoveTo(20, 20);
    simscreen::CursorImage odd{0, 0, 32, 32, 12, std::vector<uint8_t>(128), {}};
    events.events.clear();
    Feed(simscreen::CursorRecord(kShape, 0, 0, &odd));
    EXPECT_EQ(Updates(), (std::vector<_GdkRectangle>{{10, 10, 32, 32}}));
    EXPECT_EQ(renderer.Frame().pixels, background);
    events.events.clear();
    MoveTo(30, 30);  // no cursor: nothing moves
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(renderer.Frame().pixels, background);
}

TEST_F(SoftwareCursorTest, PositionOnlyRecordDrawsNothing) {
    Feed(screen::BuildCursorPosRecord(0, 20, 20));
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(renderer.Frame().pixels, background);
}

TEST(SoftwareCursorWithoutFrame, CursorRecordsAreIgnored) {
    CDesktopRenderer renderer;
    ASSERT_EQ(renderer.Create(), 1);
    screentest::RendererEvents events;
    renderer.SetCallback(&events);
    const auto move = simscreen::CursorRecord(kPosition, 5, 5, nullptr);
    renderer.XferData(move.data(), static_cast<int>(move.size()));
    EXPECT_EQ(renderer.Drops(RenderDrop::NoFrameBuffer), 1u);
    EXPECT_TRUE(events.events.empty());
}

struct CursorCase {
    const char* name;
    std::vector<uint8_t> body;
    CursorDrop drop;
    bool hasShape;
};

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t less) {
    bytes.resize(bytes.size() - less);
    return bytes;
}

TEST(CursorRecordReader, ChecksEveryLength) {
    const auto wide = WideCursor();
    simscreen::CursorImage huge{
        0, 0, 257, 1, 1, std::vector<uint8_t>(36), std::vector<uint8_t>(33)};
    simscreen::CursorImage twelve{0, 0, 8, 8, 12, {}, {}};
    const auto full = simscreen::CursorBody(kShape, 0, 0, &wide);
    const CursorCase cases[] = {
        {"position only", simscreen::CursorBody(kPosition, 4, 5, nullptr), CursorDrop::None, false},
        {"shorter than the head", Cut(simscreen::CursorBody(kPosition, 4, 5, nullptr), 1),
         CursorDrop::Short, false},
        {"shape head cut", Cut(simscreen::CursorBody(kShape, 0, 0, &twelve), 1), CursorDrop::Short,
         false},
        {"depth 12 is no cursor", simscreen::CursorBody(kShape, 0, 0, &twelve), CursorDrop::None,
         false},
        {"wider than 256", simscreen::CursorBody(kShape, 0, 0, &huge), CursorDrop::Oversized,
         false},
        {"mask at the padded stride cut", Cut(full, 33 * 3 * 2 + 1), CursorDrop::ShortMask, false},
        {"colour image cut", Cut(full, 1), CursorDrop::ShortImage, false},
        {"whole shape", full, CursorDrop::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen::CursorRecord record;
        EXPECT_EQ(screen::ParseCursorRecord(c.body, record), c.drop);
        if (c.drop == CursorDrop::None) {
            EXPECT_EQ(record.hasShape, c.hasShape);
        }
    }
    screen::CursorRecord record;
    ASSERT_EQ(screen::ParseCursorRecord(full, record), CursorDrop::None);
    EXPECT_EQ(record.shape.andMask.size(), 16u);
    EXPECT_EQ(record.shape.colour.size(), 33u * 3 * 2);
}

}  // namespace
