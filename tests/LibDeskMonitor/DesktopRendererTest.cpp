// The renderer on bitmap and JPEG records made by the simulated student: pixels in the frame
// buffer against the source pictures, the order of the reports, a size change mid-stream, and
// every kind of bad record dropped, counted and reported to nobody.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Library/LibDeskMonitor/DesktopRenderer.h"
#include "tests/LibDeskMonitor/RendererEvents.h"
#include "tools/student-sim/JpegMaker.h"
#include "tools/student-sim/ScreenRecordMaker.h"

namespace {

using screen::RenderDrop;
using screentest::Report;

// Bitmap sources are blue, green, red[, unused]; the frame buffer is red, green, blue, 255.
std::vector<uint8_t> RgbaFromBgr(std::span<const uint8_t> source, int bytesPerPixel) {
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i + bytesPerPixel <= source.size(); i += bytesPerPixel) {
        rgba.insert(rgba.end(), {source[i + 2], source[i + 1], source[i], 255});
    }
    return rgba;
}

std::vector<uint8_t> Full24(int width, int height, uint32_t seed,
                            std::vector<uint8_t>* picture = nullptr) {
    auto bgr = simscreen::TestPicture(width, height, 3, seed);
    if (picture) *picture = bgr;
    return simscreen::BitmapRecord(width, height, {0, 0, width, height}, simscreen::BitmapInfo(24),
                                   bgr);
}

class DesktopRendererTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer.Create(), 1);
        renderer.SetCallback(&events);
    }
    void TearDown() override { renderer.SetCallback(nullptr); }

    void Feed(const std::vector<uint8_t>& record) {
        renderer.XferData(record.data(), static_cast<int>(record.size()));
    }
    std::vector<uint8_t> Frame() const { return renderer.Frame().pixels; }
    std::vector<uint8_t> Area(const _GdkRectangle& rect) const {
        const auto& frame = renderer.Frame();
        std::vector<uint8_t> out;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const auto* row =
                frame.pixels.data() + (static_cast<size_t>(y) * frame.width + rect.x) * 4;
            out.insert(out.end(), row, row + rect.width * 4);
        }
        return out;
    }

    CDesktopRenderer renderer;
    screentest::RendererEvents events;
};

TEST_F(DesktopRendererTest, Bitmap24And32DrawTheSourceAsRedGreenBlueOpaque) {
    std::vector<uint8_t> picture;
    Feed(Full24(40, 30, 1, &picture));
    EXPECT_EQ(Frame(), RgbaFromBgr(picture, 3));

    auto bgrx = simscreen::TestPicture(16, 10, 4, 2);
    Feed(simscreen::BitmapRecord(40, 30, {8, 5, 24, 15}, simscreen::BitmapInfo(32), bgrx));
    EXPECT_EQ(Area({8, 5, 16, 10}), RgbaFromBgr(bgrx, 4));
    ASSERT_EQ(events.events.back().kind, Report::Update);
    EXPECT_EQ(events.events.back().rect, (_GdkRectangle{8, 5, 16, 10}));
    EXPECT_EQ(events.events.back().pixels, RgbaFromBgr(bgrx, 4));
}

struct SixteenBitCase {
    const char* name;
    uint32_t compression;
    uint32_t masks[3];
    uint16_t pixel;
    uint8_t rgb[3];
};

TEST_F(DesktopRendererTest, SixteenBitPixelsWidenByTheirMasks) {
    const SixteenBitCase cases[] = {
        {"565 red", simscreen::kBiBitFields, {0xF800, 0x07E0, 0x001F}, 0xF800, {0xF8, 0, 0}},
        {"565 green", simscreen::kBiBitFields, {0xF800, 0x07E0, 0x001F}, 0x07E0, {0, 0xFC, 0}},
        {"565 blue", simscreen::kBiBitFields, {0xF800, 0x07E0, 0x001F}, 0x001F, {0, 0, 0xF8}},
        {"555 red", simscreen::kBiRgb, {}, 0x7C00, {0xF8, 0, 0}},
        {"555 green", simscreen::kBiRgb, {}, 0x03E0, {0, 0xF8, 0}},
        {"other masks read as 555",
         simscreen::kBiBitFields,
         {0x7C00, 0x03E0, 0x001F},
         0x7C1F,
         {0xF8, 0, 0xF8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rows;
        for (int i = 0; i < 8; ++i)
            rows.insert(rows.end(), {uint8_t(c.pixel), uint8_t(c.pixel >> 8)});
        Feed(simscreen::BitmapRecord(
            4, 2, {0, 0, 4, 2},
            simscreen::BitmapInfo(16, c.compression, c.masks[0], c.masks[1], c.masks[2]), rows));
        std::vector<uint8_t> expected;
        for (int i = 0; i < 8; ++i)
            expected.insert(expected.end(), {c.rgb[0], c.rgb[1], c.rgb[2], 255});
        EXPECT_EQ(Frame(), expected);
    }
}

TEST_F(DesktopRendererTest, PaletteBitmapChangesNoPixelsButIsReported) {
    std::vector<uint8_t> picture;
    Feed(Full24(8, 4, 3, &picture));
    const auto before = Frame();
    events.events.clear();
    Feed(simscreen::BitmapRecord(8, 4, {2, 1, 6, 3}, simscreen::BitmapInfo(8),
                                 std::vector<uint8_t>(8, 7)));
    EXPECT_EQ(Frame(), before);
    ASSERT_EQ(events.Kinds(), std::vector<Report>{Report::Update});
    EXPECT_EQ(events.events[0].rect, (_GdkRectangle{2, 1, 4, 2}));
}

TEST_F(DesktopRendererTest, ReportsSizeThenEachRectangleThenOneFullFrame) {
    auto left = simscreen::TestPicture(20, 30, 3, 4);
    auto right = simscreen::TestPicture(20, 30, 3, 5);
    const auto info = simscreen::BitmapInfo(24);
    Feed(simscreen::BitmapRecord(40, 30, {0, 0, 20, 30}, info, left));
    Feed(simscreen::BitmapRecord(40, 30, {20, 0, 40, 30}, info, right));
    Feed(simscreen::BitmapRecord(40, 30, {20, 0, 40, 30}, info, left));
    EXPECT_EQ(events.Kinds(), (std::vector<Report>{Report::Size, Report::Update, Report::Update,
                                                   Report::FullFrame, Report::Update}));
    EXPECT_EQ(events.events[0].rect, (_GdkRectangle{0, 0, 40, 30}));
    EXPECT_EQ(events.events[1].pixels, RgbaFromBgr(left, 3));
    EXPECT_EQ(events.events[2].pixels, RgbaFromBgr(right, 3));
    EXPECT_EQ(events.events[3].rect, (_GdkRectangle{0, 0, 40, 30}));
}

TEST_F(DesktopRendererTest, ResolutionChangeMidStreamReallocatesAndReportsTheNewSize) {
    Feed(Full24(64, 48, 6));
    std::vector<uint8_t> picture;
    Feed(Full24(96, 64, 7, &picture));
    EXPECT_EQ(events.Kinds(), (std::vector<Report>{Report::Size, Report::Update, Report::FullFrame,
                                                   Report::Size, Report::Update}));
    EXPECT_EQ(events.events[3].rect, (_GdkRectangle{0, 0, 96, 64}));
    EXPECT_EQ(renderer.Frame().width, 96);
    EXPECT_EQ(renderer.Frame().height, 64);
    EXPECT_EQ(Frame(), RgbaFromBgr(picture, 3));

    // Smaller again, then a new stream reports its first whole screen once more.
    Feed(Full24(32, 16, 8, &picture));
    EXPECT_EQ(Frame(), RgbaFromBgr(picture, 3));
    renderer.ResetContent();
    events.events.clear();
    Feed(Full24(32, 16, 9));
    EXPECT_EQ(events.Kinds(),
              (std::vector<Report>{Report::Size, Report::Update, Report::FullFrame}));
}

TEST_F(DesktopRendererTest, JpegRecordMatchesTheSourceWithinJpegLoss) {
    const int width = 64, height = 48;
    auto bgr = simscreen::TestPicture(width, height, 3, 10);
    Feed(simscreen::JpegRecord(width, height, {0, 0, width, height}, bgr, 95));
    ASSERT_EQ(events.Kinds(),
              (std::vector<Report>{Report::Size, Report::Update, Report::FullFrame}));
    const auto expected = RgbaFromBgr(bgr, 3);
    const auto frame = Frame();
    ASSERT_EQ(frame.size(), expected.size());
    long total = 0;
    for (size_t i = 0; i < frame.size(); ++i) total += std::abs(frame[i] - expected[i]);
    // The picture's fine noise costs a few levels; swapped channels would cost tens.
    EXPECT_LT(static_cast<double>(total) / frame.size(), 6.0);
}

TEST_F(DesktopRendererTest, ForwardsEveryRecordToItsOwnSinksFirst) {
    struct Keeper : CDataSink {
        void XferData(const void*, int length) override { lengths.push_back(length); }
        void Flush() override { ++flushes; }
        std::vector<int> lengths;
        int flushes = 0;
    } keeper;
    renderer.RegisterDataSink(&keeper);
    const auto good = Full24(8, 8, 11);
    auto bad = good;
    bad[4] ^= 1;
    Feed(good);
    Feed(bad);
    renderer.Flush();
    EXPECT_EQ(keeper.lengths, (std::vector<int>{int(good.size()), int(bad.size())}));
    EXPECT_EQ(keeper.flushes, 1);
}

struct BadRecord {
    const char* name;
    std::vector<uint8_t> record;
    RenderDrop reason;
};

std::vector<uint8_t> WithLength(std::vector<uint8_t> record, size_t size) {
    record.resize(size);
    record[4] = uint8_t(size), record[5] = uint8_t(size >> 8), record[6] = uint8_t(size >> 16);
    return record;
}

std::vector<BadRecord> BadRecords() {
    const auto info24 = simscreen::BitmapInfo(24);
    const auto rows = simscreen::TestPicture(16, 16, 3, 12);
    auto lengthOff = Full24(16, 16, 12);
    lengthOff[4] += 1;
    auto longInfo = info24;
    longInfo[0] = 0xD0, longInfo[1] = 0x07;  // biSize 2000: past the kept copy
    longInfo.resize(2000 + 16 * 16 * 3);
    auto jpegRecord = simscreen::JpegRecord(16, 16, {0, 0, 16, 16}, rows);
    auto infoPastEnd = jpegRecord;
    infoPastEnd[52] = 100;  // biSize 100 in a record whose body holds fewer bytes
    auto unknown = screen::BuildCursorPosRecord(0, 1, 1);
    unknown[0] = 'X';
    auto brokenJpeg = EncodeJpeg(rows, 16, 16, 3, 80);
    brokenJpeg.resize(brokenJpeg.size() / 3);
    for (size_t i = 200; i < brokenJpeg.size(); ++i) brokenJpeg[i] = 0xFF;
    std::vector<uint8_t> brokenBody = info24;
    const auto packed = simscreen::Deflate(brokenJpeg);
    brokenBody.insert(brokenBody.end(), packed.begin(), packed.end());
    // 1200 x 700 x 3 bytes do not fit the 2,365,440-byte work buffer.
    const auto big = simscreen::TestPicture(1200, 700, 3, 13);
    return {
        {"length field off by one", lengthOff, RenderDrop::Envelope},
        {"HJRF of 95 bytes", WithLength(jpegRecord, 95), RenderDrop::Envelope},
        {"HJRF info past its end", WithLength(infoPastEnd, 140), RenderDrop::Envelope},
        {"unknown tag", unknown, RenderDrop::UnknownTag},
        {"body not zlib",
         screen::BuildBitmapRecord(screen::kTagBitmap, 0, 16, 16, {0, 0, 16, 16}, rows),
         RenderDrop::Inflate},
        {"bitmap info longer than kept",
         simscreen::BitmapRecord(16, 16, {0, 0, 16, 16}, longInfo, {}), RenderDrop::BitmapInfo},
        {"rows short by one byte",
         simscreen::BitmapRecord(16, 16, {0, 0, 16, 16}, info24,
                                 std::span(rows).first(rows.size() - 1)),
         RenderDrop::ShortRows},
        {"width above 8192", simscreen::BitmapRecord(8193, 16, {0, 0, 16, 16}, info24, rows),
         RenderDrop::ScreenSize},
        {"zero height", simscreen::BitmapRecord(16, 0, {0, 0, 16, 16}, info24, rows),
         RenderDrop::ScreenSize},
        {"one pixel past the right edge",
         simscreen::BitmapRecord(16, 16, {1, 0, 17, 16}, info24, rows), RenderDrop::Rectangle},
        {"negative left", simscreen::BitmapRecord(16, 16, {-1, 0, 15, 16}, info24, rows),
         RenderDrop::Rectangle},
        {"right before left", simscreen::BitmapRecord(16, 16, {8, 0, 4, 16}, info24, rows),
         RenderDrop::Rectangle},
        {"corrupt JPEG",
         screen::BuildBitmapRecord(screen::kTagJpeg, 0, 16, 16, {0, 0, 16, 16}, brokenBody),
         RenderDrop::Jpeg},
        {"JPEG larger than the work buffer",
         simscreen::JpegRecord(1200, 700, {0, 0, 1200, 700}, big, 30), RenderDrop::Jpeg},
    };
}

TEST_F(DesktopRendererTest, BadRecordsAreDroppedCountedAndUnreported) {
    for (const auto& bad : BadRecords()) {
        SCOPED_TRACE(bad.name);
        CDesktopRenderer fresh;
        ASSERT_EQ(fresh.Create(), 1);
        screentest::RendererEvents seen;
        fresh.SetCallback(&seen);
        fresh.XferData(bad.record.data(), static_cast<int>(bad.record.size()));
        EXPECT_EQ(fresh.Drops(bad.reason), 1u);
        EXPECT_TRUE(seen.events.empty());
        EXPECT_TRUE(fresh.Frame().Empty());
    }
}

TEST_F(DesktopRendererTest, BadRecordMidStreamLeavesThePictureAlone) {
    Feed(Full24(16, 16, 14));
    const auto before = Frame();
    events.events.clear();
    for (const auto& bad : BadRecords()) Feed(bad.record);
    EXPECT_EQ(Frame(), before);
    EXPECT_TRUE(events.events.empty());
}

}  // namespace
