// Received packets on the drawing canvas: strokes through the graph manager onto the page,
// composed into the view with margins and grey bands; the four background modes and the
// background colour; the foreground picture; the canvas file replacing the page (taken once
// per command number, capped at the largest page); and the feedback bundle applied once.
#include <gtest/gtest.h>

#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

using wbsession::Drawer;
using wbsession::kRedWord;
using wbsession::kStudentA;
using wbsession::kStudentB;
using wbsession::kTeacher;

class CanvasReceiveTest : public CanvasTest {};

TEST_F(CanvasReceiveTest, ARectangleOutlineLandsOnThePageCentredWithGreyBands) {
    auto canvas = MakeCanvas({800, 600});
    EXPECT_EQ(canvas->margins(), (wbcanvas::Offset{100, 60}));
    Drawer drawer(kStudentA);
    Feed(canvas.get(), Rectangle(drawer, {1, 0}, {{100, 100}, {150, 140}, {200, 180}}));
    auto view = Render(canvas.get());
    // Page (100, 140) is the left edge; the inside stays white.
    EXPECT_EQ(pixel(view.get(), 200, 200), kRed);
    EXPECT_EQ(pixel(view.get(), 250, 200), kWhite);
    EXPECT_EQ(pixel(view.get(), 250, 160), kRed);  // top edge at page y 100
    EXPECT_EQ(Fixed(canvas.get(), 100, 140), kRed);
    EXPECT_EQ(pixel(canvas->layers().fore(), 100, 140), kRed);
    // Grey bands on all four sides of the page, none on it.
    for (auto [x, y] : {std::pair{50, 300}, {750, 300}, {400, 30}, {400, 570}})
        EXPECT_EQ(pixel(view.get(), x, y), kGrey) << x << "," << y;
    EXPECT_EQ(pixel(view.get(), 101, 61), kWhite);
    EXPECT_EQ(pixel(view.get(), 698, 538), kWhite);
    EXPECT_TRUE(canvas->hasDrawContent());
}

TEST_F(CanvasReceiveTest, AStrokeInProgressShowsInTheFrameButNotYetInTheLayers) {
    auto canvas = MakeCanvas({600, 480});
    Drawer drawer(kStudentA);
    auto stroke = Rectangle(drawer, {1, 0}, {{100, 100}, {200, 180}});
    stroke.pop_back();  // lifted, not yet finished
    Feed(canvas.get(), stroke);
    auto view = Render(canvas.get());
    EXPECT_EQ(pixel(view.get(), 100, 140), kRed);
    EXPECT_EQ(Fixed(canvas.get(), 100, 140), kWhite);
}

TEST_F(CanvasReceiveTest, BackgroundModesPlaceThePicture) {
    // A 200 × 100 blue picture with a red 20-unit square at (90, 40), its centre.
    const auto picture = Picture(200, 100, UIColor::blueColor().get(), UIColor::redColor().get(),
                                 CGRectMake(90, 40, 20, 20));
    const struct {
        uint32_t mode;
        std::vector<std::pair<CGPoint, uint32_t>> probes;  // page point, colour
    } rows[] = {
        // Centred: the picture at (200, 190); white around it.
        {1, {{{205, 195}, kBlue}, {{300, 240}, kRed}, {{195, 195}, kWhite}, {{405, 295}, kWhite}}},
        // Tiled from the origin: the second tile's square at (290, 40), the third row's at 240.
        {2, {{{5, 5}, kBlue}, {{300, 50}, kRed}, {{100, 250}, kRed}, {{590, 470}, kBlue}}},
        // Stretched to the page: the square spans (270..330, 192..288).
        {3, {{{5, 5}, kBlue}, {{300, 240}, kRed}, {{595, 475}, kBlue}}},
        // Fit height: 960 wide from x = -180, so the square is at page x 252..348.
        {4, {{{5, 5}, kBlue}, {{300, 240}, kRed}, {{240, 240}, kBlue}}},
        // Any other mode: white.
        {9, {{{5, 5}, kWhite}, {{300, 240}, kWhite}}},
    };
    for (const auto& row : rows) {
        auto canvas = MakeCanvas({600, 480});
        Render(canvas.get());
        Feed(canvas.get(), BackgroundPicturePacket(picture.get(), row.mode));
        for (const auto& [at, colour] : row.probes)
            EXPECT_EQ(Fixed(canvas.get(), int(at.x), int(at.y)), colour)
                << "mode " << row.mode << " at " << at.x << "," << at.y;
        canvas->removeFromSuperview();
    }
}

TEST_F(CanvasReceiveTest, BackgroundColourIsOpaqueAndKeepsTheDrawingAbove) {
    auto canvas = MakeCanvas({600, 480});
    Drawer drawer(kStudentA);
    Feed(canvas.get(), Rectangle(drawer, {1, 0}, {{100, 100}, {200, 180}}));
    Render(canvas.get());
    Feed(canvas.get(), wb::MakeBackgroundColor(OptionHeader(), {wbsession::kGreenWord, 10}));
    EXPECT_EQ(Fixed(canvas.get(), 300, 300), kGreen);
    EXPECT_EQ(Fixed(canvas.get(), 100, 140), kRed);
    // Through the graph manager, as a committed background graph, it lands the same way.
    Feed(canvas.get(), drawer.BackgroundColor({2, 1}, wbsession::kBlueWord));
    auto view = Render(canvas.get());
    EXPECT_EQ(pixel(view.get(), 300, 300), kBlue);
    EXPECT_EQ(Fixed(canvas.get(), 300, 300), kBlue);
    EXPECT_EQ(Fixed(canvas.get(), 100, 140), kRed);
}

TEST_F(CanvasReceiveTest, ForegroundPictureReplacesTheDrawing) {
    auto canvas = MakeCanvas({600, 480});
    Render(canvas.get());
    WirePicture wire(
        Picture(600, 480, nullptr, UIColor::greenColor().get(), CGRectMake(10, 10, 30, 30)).get());
    Feed(canvas.get(), wb::MakeForegroundPicture(OptionHeader(), wire.picture));
    EXPECT_EQ(Fixed(canvas.get(), 20, 20), kGreen);
    EXPECT_EQ(Fixed(canvas.get(), 100, 100), kWhite);
    EXPECT_EQ(pixel(canvas->layers().fore(), 100, 100), 0u);  // transparent elsewhere
}

TEST_F(CanvasReceiveTest, CanvasFileReplacesThePageOncePerCommandNumber) {
    auto canvas = MakeCanvas({1024, 768});
    Render(canvas.get());
    Drawer drawer(kStudentA);
    Feed(canvas.get(), Rectangle(drawer, {1, 0}, {{10, 10}, {60, 60}}));
    Render(canvas.get());
    auto back = Picture(800, 600, UIColor::blueColor().get());
    auto fore =
        Picture(600, 480, nullptr, UIColor::greenColor().get(), CGRectMake(100, 100, 50, 50));
    Feed(canvas.get(), CanvasFilePacket(back.get(), fore.get(), 7, 12));
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{800, 600}));
    EXPECT_EQ(canvas->commandNo(), 7u);
    EXPECT_EQ(canvas->graphManager().GetFinishNo(), 12u);
    EXPECT_TRUE(canvas->isCanvasReady());
    EXPECT_EQ(delegate->readyIds, std::vector<int>{1});
    EXPECT_EQ(Fixed(canvas.get(), 120, 120), kGreen);
    EXPECT_EQ(Fixed(canvas.get(), 10, 30), kBlue);  // the old rectangle is gone
    EXPECT_EQ(Fixed(canvas.get(), 700, 550), kBlue);

    // The same number again, or a lower one: ignored.
    auto red = Picture(640, 480, UIColor::redColor().get());
    for (uint32_t number : {7u, 6u}) {
        Feed(canvas.get(), CanvasFilePacket(red.get(), red.get(), number));
        EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{800, 600})) << number;
        EXPECT_EQ(Fixed(canvas.get(), 700, 550), kBlue) << number;
    }
    Feed(canvas.get(), CanvasFilePacket(red.get(), red.get(), 8));
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{640, 480}));
    EXPECT_EQ(Fixed(canvas.get(), 300, 300), kRed);
}

TEST_F(CanvasReceiveTest, CanvasFileBeforeTheFirstRedrawShowsAtItsSize) {
    auto canvas = MakeCanvas({1024, 768});
    auto back = Picture(700, 500, UIColor::blueColor().get());
    Feed(canvas.get(), CanvasFilePacket(back.get(), back.get(), 1));
    EXPECT_FALSE(canvas->layers().exists());
    auto view = Render(canvas.get());
    EXPECT_EQ(canvas->layers().size(), (wbcanvas::PageSize{700, 500}));
    EXPECT_EQ(pixel(view.get(), 512, 384), kBlue);
    EXPECT_EQ(pixel(view.get(), 100, 384), kGrey);  // margin (1024 − 700) / 2 = 162
}

TEST_F(CanvasReceiveTest, PagePicturesBeyondTheLargestPageAreDropped) {
    auto canvas = MakeCanvas({1024, 768});
    Render(canvas.get());
    const auto blue = Picture(640, 480, UIColor::blueColor().get());
    const struct {
        const char* name;
        fnd::Ref<UIImage> back, fore;
        wbcanvas::PageSize page;
    } rows[] = {
        {"both within", blue, blue, {640, 480}},
        {"the largest page", Picture(1440, 900, nullptr), blue, {1440, 900}},
        {"too wide: the other sizes the page", Picture(1441, 10, nullptr), blue, {640, 480}},
        {"too tall: the other sizes the page", blue, Picture(10, 901, nullptr), {640, 480}},
    };
    uint32_t number = 1;
    for (const auto& row : rows) {
        canvas->setEmptyCanvas();
        Feed(canvas.get(), CanvasFilePacket(row.back.get(), row.fore.get(), number++));
        EXPECT_EQ(canvas->pageSize(), row.page) << row.name;
        EXPECT_EQ(canvas->layers().size(), row.page) << row.name;
    }
    // Neither picture fits: the page stays as it was.
    canvas->setEmptyCanvas();
    const auto huge = Picture(2000, 1000, nullptr);
    Feed(canvas.get(), CanvasFilePacket(huge.get(), huge.get(), number++));
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{600, 480}));
}

TEST_F(CanvasReceiveTest, BrokenPicturesChangeNothing) {
    auto canvas = MakeCanvas({600, 480});
    Render(canvas.get());
    const std::vector<uint8_t> junk(64, 0x5A);
    const wb::WbPicture raw{64, 64, junk};
    const wb::WbPicture badStream{64, 1000, junk};
    for (const wb::WbPicture& p : {raw, badStream}) {
        Feed(canvas.get(), wb::MakeBackgroundPicture(OptionHeader(), {3, p}));
        Feed(canvas.get(), wb::MakeForegroundPicture(OptionHeader(), p));
        EXPECT_EQ(Fixed(canvas.get(), 300, 300), kWhite);
    }
    // A canvas file whose picture does not inflate keeps its number and finish number only.
    wb::WbCanvasFile file;
    file.commandNo = 5;
    file.finishNo = 3;
    file.background = badStream;
    file.foreground = raw;
    Feed(canvas.get(), wb::MakeCanvasFile(OptionHeader(), file));
    EXPECT_EQ(canvas->commandNo(), 5u);
    EXPECT_EQ(canvas->graphManager().GetFinishNo(), 3u);
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{600, 480}));
    EXPECT_FALSE(canvas->isCanvasReady());
    // Short packets and unknown kinds are ignored.
    Feed(canvas.get(), Packet(10, 0));
    Packet unknown = wb::MakeBackgroundColor(OptionHeader(), {wbsession::kRedWord, 255});
    unknown[0] = 9;
    Feed(canvas.get(), unknown);
    EXPECT_EQ(Fixed(canvas.get(), 300, 300), kWhite);
}

TEST_F(CanvasReceiveTest, FeedbackIsAppliedOnceAndSkipsTheCanvasOwnShapes) {
    auto canvas = MakeCanvas({600, 480});
    Render(canvas.get());
    Drawer a(kStudentA), self(kTeacher), b(kStudentB);
    const auto first = Rectangle(a, {1, 0}, {{100, 100}, {200, 180}});
    const auto own = Rectangle(self, {2, 1}, {{300, 100}, {400, 180}});
    std::vector<std::span<const uint8_t>> entries;
    for (const auto* stroke : {&first, &own})
        for (const Packet& p : *stroke) entries.emplace_back(p);
    Feed(canvas.get(), wb::MakeFeedback(OptionHeader(kStudentA), entries));
    // Entries come without their finish: the student's stroke waits in progress, drawn in the
    // frame; the canvas's own stroke is skipped.
    EXPECT_EQ(canvas->graphManager().GetInProgressCount(), 1u);
    auto view = Render(canvas.get());
    EXPECT_EQ(pixel(view.get(), 100, 140), kRed);
    EXPECT_EQ(pixel(view.get(), 300, 140), kWhite);

    const auto second = Rectangle(b, {3, 2}, {{100, 300}, {200, 380}});
    std::vector<std::span<const uint8_t>> more;
    for (const Packet& p : second) more.emplace_back(p);
    Feed(canvas.get(), wb::MakeFeedback(OptionHeader(kStudentB), more));
    EXPECT_EQ(canvas->graphManager().GetInProgressCount(), 1u);  // ignored

    canvas->resetForStudent();
    Feed(canvas.get(), wb::MakeFeedback(OptionHeader(kStudentB), more));
    EXPECT_EQ(canvas->graphManager().GetInProgressCount(), 1u);
    EXPECT_EQ(canvas->graphManager().GetReceivedGraphs().size(), 1u);
}

}  // namespace
}  // namespace wbtest
