// H.264 records through the renderer's decoder and convertor: pictures the simulated student
// encoded come back as its source, a size change mid-stream re-makes the decoder and the
// convertor, and records whose rectangle is not inside the coded picture are dropped.
//
// Byte order: the convertor writes blue, green, red, 255 and the record is called RGBA. The
// student swaps red and blue before encoding (as the teacher's encoder does), so each picture
// handed to UpdateRectH264 holds the source's red, green, blue bytes in that memory order,
// followed by 255.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Library/LibDeskMonitor/DesktopRenderer.h"
#include "tests/LibDeskMonitor/RendererEvents.h"
#include "tools/student-sim/ScreenRecordMaker.h"

namespace {

using screen::RenderDrop;
using screentest::Report;

// Mean absolute difference over red, green and blue; alpha must be 255 everywhere.
double PictureError(std::span<const uint8_t> picture, std::span<const uint8_t> rgba) {
    if (picture.size() != rgba.size()) return 1e9;
    long total = 0;
    for (size_t i = 0; i < picture.size(); i += 4) {
        if (picture[i + 3] != 255) return 1e9;
        for (size_t c = 0; c < 3; ++c) total += std::abs(picture[i + c] - rgba[i + c]);
    }
    return static_cast<double>(total) / (picture.size() / 4 * 3);
}

class DesktopRendererH264Test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer.Create(), 1);
        renderer.SetCallback(&events);
    }
    void TearDown() override { renderer.SetCallback(nullptr); }
    void Feed(const std::vector<uint8_t>& record) {
        renderer.XferData(record.data(), static_cast<int>(record.size()));
    }
    std::vector<std::vector<uint8_t>> Pictures() const {
        std::vector<std::vector<uint8_t>> pictures;
        for (const auto& e : events.events) {
            if (e.kind == Report::H264) pictures.push_back(e.pixels);
        }
        return pictures;
    }

    CDesktopRenderer renderer;
    screentest::RendererEvents events;
};

TEST_F(DesktopRendererH264Test, StudentPicturesComeBackAsTheirSourceInOrder) {
    simscreen::CH264RecordMaker student;
    ASSERT_TRUE(student.Open(128, 96, 100));
    Feed(student.ParameterRecord());
    std::vector<uint8_t> last;
    for (uint32_t i = 0; i < 3; ++i) {
        last = simscreen::TestPicture(128, 96, 4, 20 + i);
        Feed(student.Encode(last));
    }
    EXPECT_EQ(events.Kinds(), (std::vector<Report>{Report::Size, Report::H264, Report::FullFrame,
                                                   Report::H264, Report::H264}));
    EXPECT_EQ(events.events[0].rect, (_GdkRectangle{0, 0, 128, 96}));
    EXPECT_EQ(events.events[2].rect, (_GdkRectangle{0, 0, 128, 96}));
    ASSERT_EQ(Pictures().size(), 3u);
    EXPECT_LT(PictureError(Pictures().back(), last), 4.0);
}

TEST_F(DesktopRendererH264Test, ResolutionChangeMidStreamRemakesTheDecoderAndConvertor) {
    simscreen::CH264RecordMaker small, large;
    ASSERT_TRUE(small.Open(128, 96, 100));
    ASSERT_TRUE(large.Open(160, 128, 100));
    Feed(small.ParameterRecord());
    Feed(small.Encode(simscreen::TestPicture(128, 96, 4, 1)));
    // The new size's frame before its parameter sets: the old decoder must not take it.
    const auto picture = simscreen::TestPicture(160, 128, 4, 2);
    const auto key = large.Encode(picture);
    Feed(key);
    EXPECT_EQ(renderer.Drops(RenderDrop::NoDecoder), 1u);
    Feed(large.ParameterRecord());
    Feed(key);
    ASSERT_EQ(events.Kinds(), (std::vector<Report>{Report::Size, Report::H264, Report::FullFrame,
                                                   Report::Size, Report::H264}));
    EXPECT_EQ(events.events[3].rect, (_GdkRectangle{0, 0, 160, 128}));
    EXPECT_EQ(Pictures().back().size(), 160u * 128 * 4);
    EXPECT_LT(PictureError(Pictures().back(), picture), 4.0);
}

TEST_F(DesktopRendererH264Test, FramesWaitForParametersAndARepeatChangesNothing) {
    simscreen::CH264RecordMaker student;
    ASSERT_TRUE(student.Open(64, 48, 100));
    const auto key = student.Encode(simscreen::TestPicture(64, 48, 4, 3));
    const auto next = student.Encode(simscreen::TestPicture(64, 48, 4, 4));
    Feed(key);  // no decoder yet
    EXPECT_EQ(renderer.Drops(RenderDrop::NoDecoder), 1u);
    Feed(student.ParameterRecord());
    Feed(key);
    Feed(student.ParameterRecord());  // the same sets: the decoder keeps its state
    Feed(next);                       // a frame that needs the key frame before it
    EXPECT_EQ(Pictures().size(), 2u);
}

TEST_F(DesktopRendererH264Test, RectanglesOutsideTheCodedPictureAreDropped) {
    simscreen::CH264RecordMaker student;
    ASSERT_TRUE(student.Open(64, 48, 100));
    const auto good = student.ParameterRecord();
    struct Case {
        const char* name;
        size_t offset;  // of the field changed
        int32_t value;
        RenderDrop reason;
    } cases[] = {
        {"right past the coded width", 36, 65, RenderDrop::Rectangle},
        {"bottom past the coded height", 40, 49, RenderDrop::Rectangle},
        {"negative left", 28, -1, RenderDrop::Rectangle},
        {"negative top", 32, -16, RenderDrop::Rectangle},
        {"left equals right", 28, 64, RenderDrop::Rectangle},
        {"coded width above 8192", 20, 8208, RenderDrop::ScreenSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDesktopRenderer fresh;
        ASSERT_EQ(fresh.Create(), 1);
        screentest::RendererEvents seen;
        fresh.SetCallback(&seen);
        auto record = good;
        for (int i = 0; i < 4; ++i) record[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        fresh.XferData(record.data(), static_cast<int>(record.size()));
        const auto frame = student.Encode(simscreen::TestPicture(64, 48, 4, 5));
        fresh.XferData(frame.data(), static_cast<int>(frame.size()));
        EXPECT_EQ(fresh.Drops(c.reason), 1u);
        EXPECT_EQ(seen.Kinds(), std::vector<Report>{Report::Size});  // from the good frame only
    }
}

TEST_F(DesktopRendererH264Test, CursorRecordsInAnH264OnlyStreamAreIgnored) {
    simscreen::CH264RecordMaker student;
    ASSERT_TRUE(student.Open(64, 48, 100));
    Feed(student.ParameterRecord());
    Feed(student.Encode(simscreen::TestPicture(64, 48, 4, 6)));
    events.events.clear();
    Feed(simscreen::CursorRecord(2, 10, 10, nullptr));
    EXPECT_EQ(renderer.Drops(RenderDrop::NoFrameBuffer), 1u);
    EXPECT_TRUE(events.events.empty());
}

}  // namespace
