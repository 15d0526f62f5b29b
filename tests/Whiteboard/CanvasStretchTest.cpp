// The canvas's geometry and stretching: margins and scroll kept to the page with 36 units of
// overscroll, the handles and their hit zones, the proposed frame held within 600..1440 ×
// 480..900, the content offsets of a resize, a stretch dragged on the teacher's canvas and the
// stretch command it sends, applied by a receiving canvas with the same result.
#include <gtest/gtest.h>

#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

using namespace wbcanvas;

TEST(CanvasGeometry, MarginsAndScrollKeepThePageInView) {
    EXPECT_EQ(MarginFor(800, 600), 100);
    EXPECT_EQ(MarginFor(601, 600), 0);  // integer halves
    EXPECT_EQ(MarginFor(500, 600), 0);
    const struct {
        int scroll, view, page, expect;
    } layout[] = {
        {50, 1000, 600, 0}, {50, 400, 600, 50}, {250, 400, 600, 200}, {-20, 400, 600, -20}};
    for (const auto& r : layout)
        EXPECT_EQ(AdjustScroll(r.scroll, r.view, r.page), r.expect) << r.scroll << " " << r.view;
    const struct {
        int scroll, delta, view, page, expect;
    } drag[] = {
        {0, 100, 400, 600, -36},   // dragged right past the left edge: 36 at most
        {0, -500, 400, 600, 236},  // page − view + 36
        {10, -5, 400, 600, 15},
        {0, 50, 636, 600, 0},  // view less the overscroll holds the page: no move
        {0, 50, 635, 600, -36},
    };
    for (const auto& r : drag)
        EXPECT_EQ(DragScroll(r.scroll, r.delta, r.view, r.page), r.expect)
            << r.scroll << " " << r.delta << " " << r.view;
}

TEST(CanvasGeometry, CoordinatesMapBetweenViewAndPage) {
    const Offset scroll{30, -10}, margin{0, 20};
    EXPECT_EQ(ViewToCanvas({100, 100}, scroll, margin), (CGPoint{130, 70}));
    EXPECT_EQ(CanvasToView(CGRectMake(130, 70, 5, 5), scroll, margin), CGRectMake(100, 100, 5, 5));
    EXPECT_EQ(ViewRectToCanvas(CGRectMake(-50, 0, 1000, 1000), scroll, margin, {600, 480}),
              CGRectMake(0, 0, 600, 480));
    EXPECT_EQ(ViewRectToCanvas(CGRectMake(0, 0, 10, 10), {700, 0}, {}, {600, 480}), CGRectZero);
}

TEST(CanvasGeometry, HandlesLieOutsideThePageWithZonesAwayFromIt) {
    const auto handles = StretchHandles({601, 481});  // odd sizes: integer halves
    const CGPoint corners[8] = {{-21, -21}, {-21, 231}, {-21, 483}, {291, 483},
                                {603, 483}, {603, 231}, {603, -21}, {291, -21}};
    const CGPoint zones[8] = {{-39, -39}, {-39, 222}, {-39, 483}, {282, 483},
                              {603, 483}, {603, 222}, {603, -39}, {282, -39}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(handles[i], CGRectMake(corners[i].x, corners[i].y, 18, 18)) << i;
        EXPECT_EQ(HandleZone(handles[i], kStretchTopLeft + i),
                  CGRectMake(zones[i].x, zones[i].y, 36, 36))
            << i;
    }
    const struct {
        CGPoint at;
        int type;
    } hits[] = {{{-30, -30}, kStretchTopLeft},     {{-38, 240}, kStretchLeft},
                {{-5, 500}, kStretchBottomLeft},   {{300, 515}, kStretchBottom},
                {{635, 515}, kStretchBottomRight}, {{620, 240}, kStretchRight},
                {{610, -38}, kStretchTopRight},    {{300, -4}, kStretchTop},
                {{300, 240}, kStretchNone},  // inside the page
                {{-40, -40}, kStretchNone},        {{100, -5}, kStretchNone}};
    for (const auto& h : hits)
        EXPECT_EQ(DecideStretchType(h.at, {601, 481}, true), h.type) << h.at.x << "," << h.at.y;
    EXPECT_EQ(DecideStretchType({-30, -30}, {601, 481}, false), kStretchNone);
}

TEST(CanvasGeometry, StretchFrameStaysWithinTheLimits) {
    const PageSize page{600, 480};
    const Offset margin{100, 60}, scroll{};
    // Page in view: left 100, top 60, right 700, bottom 540.
    const struct {
        int type;
        CGPoint to;
        CGRect frame;
    } rows[] = {
        {kStretchBottomRight, {2100, 1300}, CGRectMake(100, 60, 1440, 900)},
        {kStretchBottomRight, {400, 260}, CGRectMake(100, 60, 600, 480)},
        {kStretchBottomRight, {900.7, 700.2}, CGRectMake(100, 60, 800, 640)},
        {kStretchLeft, {0, 999}, CGRectMake(0, 60, 700, 480)},
        {kStretchLeft, {200, 0}, CGRectMake(100, 60, 600, 480)},     // moved right: left held
        {kStretchLeft, {-900, 0}, CGRectMake(-740, 60, 1440, 480)},  // moved left: left held
        {kStretchTop, {0, 110}, CGRectMake(100, 60, 600, 480)},
        {kStretchTop, {0, -700}, CGRectMake(100, -360, 600, 900)},
        {kStretchTopLeft, {50, 10}, CGRectMake(50, 10, 650, 530)},
    };
    for (const auto& r : rows)
        EXPECT_EQ(StretchFrame(r.type, r.to, page, scroll, margin), r.frame)
            << r.type << " to " << r.to.x << "," << r.to.y;
}

TEST(CanvasGeometry, ResizeOffsetsFollowTheEdgeMoved) {
    const struct {
        int type;
        PageSize from, to;
        ResizeOffsets offsets;
    } rows[] = {
        {kStretchLeft, {600, 480}, {700, 480}, {{0, 0}, {100, 0}}},
        {kStretchLeft, {700, 480}, {600, 480}, {{100, 0}, {0, 0}}},
        {kStretchTop, {600, 600}, {600, 550}, {{0, 50}, {0, 0}}},
        {kStretchTopLeft, {600, 480}, {650, 500}, {{0, 0}, {50, 20}}},
        {kStretchTopRight, {600, 480}, {650, 500}, {{0, 0}, {0, 20}}},
        {kStretchBottomLeft, {600, 480}, {650, 500}, {{0, 0}, {50, 0}}},
        {kStretchBottomRight, {600, 480}, {650, 500}, {}},
        {kStretchNone, {600, 480}, {650, 500}, {}},
    };
    for (const auto& r : rows) EXPECT_EQ(StretchOffsets(r.type, r.from, r.to), r.offsets) << r.type;
}

class CanvasStretchTest : public CanvasTest {
protected:
    // A red mark at page (10, 10)..(30, 30) on the fore layer.
    static void Mark(SbCanvas* canvas) {
        CGContext* c = canvas->layers().fore()->getContext();
        c->setRGBFillColor(1, 0, 0, 1);
        c->fillRect(CGRectMake(10, 10, 20, 20));
    }
    // Press, moves and lift in view coordinates.
    static void Stretch(SbCanvas* canvas, CGPoint from, CGPoint to) {
        canvas->processStretchTouch(0, from);
        canvas->processStretchTouch(1, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        canvas->processStretchTouch(1, to);
        canvas->processStretchTouch(2, to);
    }
};

TEST_F(CanvasStretchTest, DraggingTheLeftHandleGrowsThePageAndTheStudentFollows) {
    auto teacher = MakeCanvas({1600, 1000});
    Render(teacher.get());
    Mark(teacher.get());
    // Margins (500, 260): the left handle's centre in view is (500 − 12, 260 + 240); the edge
    // goes where the finger goes.
    Stretch(teacher.get(), {488, 500}, {400, 500});
    EXPECT_EQ(teacher->pageSize(), (PageSize{700, 480}));
    EXPECT_EQ(teacher->stretchType(), kStretchNone);
    EXPECT_FALSE(teacher->isStretching());
    EXPECT_EQ(pixel(teacher->layers().fore(), 115, 15), kRed);  // moved 100 right
    EXPECT_EQ(pixel(teacher->layers().fore(), 15, 15), 0u);
    ASSERT_EQ(delegate->commands.size(), 1u);
    wb::ORVSB_CMD command;
    ASSERT_EQ(wb::ParseCommand(delegate->commands[0], command), wb::CommandCheck::Ok);
    EXPECT_EQ(command.stretchType, uint32_t(kStretchLeft));
    EXPECT_EQ(command.canvasWidth, 700u);
    EXPECT_EQ(command.canvasHeight, 480u);

    auto student = MakeCanvas({1600, 1000});
    Render(student.get());
    Mark(student.get());
    student->applyStretchCommand(command);
    EXPECT_EQ(student->pageSize(), (PageSize{700, 480}));
    EXPECT_EQ(pixel(student->layers().fore(), 115, 15), kRed);
    EXPECT_EQ(pixel(student->layers().fixed(), 115, 15), kRed);
    EXPECT_EQ(pixel(student->layers().fixed(), 15, 15), kWhite);
}

TEST_F(CanvasStretchTest, BottomRightHandleIsHeldToTheLimits) {
    auto canvas = MakeCanvas({1600, 1000});
    Render(canvas.get());
    // Bottom-right handle centre: (500 + 612, 260 + 492).
    Stretch(canvas.get(), {1112, 752}, {3000, 2000});
    EXPECT_EQ(canvas->pageSize(), (PageSize{1440, 900}));
    EXPECT_EQ(canvas->layers().size(), (PageSize{1440, 900}));
    canvas->layoutSubviews();
    const CGPoint corner = canvas->adjustUpdateRect(CGRectMake(1452, 912, 0, 0)).origin;
    Stretch(canvas.get(), corner, {10, 10});
    EXPECT_EQ(canvas->pageSize(), (PageSize{600, 480}));
}

TEST_F(CanvasStretchTest, TopHandleCutsTheTopRows) {
    auto canvas = MakeCanvas({1600, 1000});
    Render(canvas.get());
    canvas->stretchCanvas(CGRectMake(0, 0, 600, 600));
    canvas->layoutSubviews();
    Mark(canvas.get());
    const CGPoint top = canvas->adjustUpdateRect(CGRectMake(300, -12, 0, 0)).origin;
    Stretch(canvas.get(), top, {top.x, top.y + 12 + 50});
    EXPECT_EQ(canvas->pageSize(), (PageSize{600, 550}));
    EXPECT_EQ(pixel(canvas->layers().fore(), 15, 5), 0u);  // rows 10..29 are now 0..-20
    EXPECT_EQ(pixel(canvas->layers().fore(), 15, 25), 0u);
}

TEST_F(CanvasStretchTest, OnlyTheSharedBoardStretches) {
    for (int id : {2, 3, 5}) {
        auto canvas = MakeCanvas({1600, 1000}, id);
        Render(canvas.get());
        EXPECT_FALSE(canvas->processStretchTouch(0, {488, 500})) << id;
        EXPECT_EQ(canvas->pageSize(), (PageSize{600, 480}));
        canvas->removeFromSuperview();
    }
    auto board = MakeCanvas({1600, 1000});
    EXPECT_FALSE(board->processStretchTouch(0, {800, 500}));  // inside the page
    board->setCanShareAndCanStertch(true, false);
    EXPECT_FALSE(board->processStretchTouch(0, {488, 500}));
    EXPECT_TRUE(delegate->commands.empty());
}

TEST_F(CanvasStretchTest, DraggingThePageReachesTheHandlesWithinTheOverscroll) {
    auto canvas = MakeCanvas({400, 300});
    Render(canvas.get());
    EXPECT_EQ(canvas->margins(), (Offset{0, 0}));
    canvas->moveCanvasOffsetY(100, 100);
    EXPECT_EQ(canvas->scrollPosition(), (Offset{-36, -36}));
    auto view = Render(canvas.get());
    EXPECT_EQ(pixel(view.get(), 24, 276), kWhite);  // inside the left handle, 15..33 × 267..285
    EXPECT_EQ(pixel(view.get(), 5, 5), kGrey);
    EXPECT_EQ(pixel(view.get(), 40, 40), kWhite);
    EXPECT_EQ(canvas->DecideStretchType(canvas->adjustNormalPoint({24, 276})), kStretchLeft);
    canvas->moveCanvasOffsetY(-1000, -1000);
    EXPECT_EQ(canvas->scrollPosition(), (Offset{236, 216}));
    // A view that grows to hold the page scrolls back at the next layout.
    canvas->setFrame(CGRectMake(0, 0, 800, 300));
    canvas->layoutSubviews();
    EXPECT_EQ(canvas->scrollPosition(), (Offset{0, 180}));
}

TEST_F(CanvasStretchTest, ReceivedStretchCommandsAreHeldToTheLimits) {
    auto canvas = MakeCanvas({1600, 1000});
    Render(canvas.get());
    wb::ORVSB_CMD command;
    ASSERT_EQ(wb::ParseCommand(wb::MakeStretchCommand(kStretchBottomRight, 100000, 5), command),
              wb::CommandCheck::Ok);
    canvas->applyStretchCommand(command);
    EXPECT_EQ(canvas->pageSize(), (PageSize{1440, 480}));
    ASSERT_EQ(wb::ParseCommand(wb::MakeStretchCommand(77, 700, 500), command),
              wb::CommandCheck::Ok);
    canvas->applyStretchCommand(command);  // no such handle: ignored
    EXPECT_EQ(canvas->pageSize(), (PageSize{1440, 480}));
}

}  // namespace
}  // namespace wbtest

namespace wbtest {
namespace {

class CanvasLifeCycleTest : public CanvasTest {};

TEST_F(CanvasLifeCycleTest, ResetForStudentLeavesABlankPageUntilACanvasFileArrives) {
    auto canvas = MakeCanvas({800, 600});
    Render(canvas.get());
    Feed(canvas.get(), CanvasFilePacket(Picture(640, 480, UIColor::blueColor().get()).get(),
                                        Picture(640, 480, nullptr).get(), 9));
    ASSERT_TRUE(canvas->isCanvasReady());
    canvas->resetForStudent();
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{0, 0}));
    EXPECT_EQ(canvas->commandNo(), 0u);
    EXPECT_FALSE(canvas->isCanvasReady());
    EXPECT_EQ(canvas->getType(), SbCanvas::kNoTool);
    auto view = Render(canvas.get());
    EXPECT_EQ(pixel(view.get(), 400, 300), kGrey);  // no page shown
    // The same command number is taken again after the reset.
    Feed(canvas.get(), CanvasFilePacket(Picture(640, 480, UIColor::blueColor().get()).get(),
                                        Picture(640, 480, nullptr).get(), 9));
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{640, 480}));
    EXPECT_EQ(pixel(Render(canvas.get()).get(), 400, 300), kBlue);
}

TEST_F(CanvasLifeCycleTest, WithoutADelegateTheCanvasDrawsAndSendsNothing) {
    auto canvas = MakeCanvas({1600, 1000});
    canvas->setCanvasDelegate(nullptr);
    Render(canvas.get());
    wbsession::Drawer drawer(wbsession::kStudentA);
    Feed(canvas.get(), Rectangle(drawer, {1, 0}, {{100, 100}, {200, 180}}));
    Render(canvas.get());
    EXPECT_EQ(Fixed(canvas.get(), 100, 140), kRed);
    canvas->processStretchTouch(0, {488, 500});
    canvas->processStretchTouch(1, {400, 500});
    canvas->processStretchTouch(2, {400, 500});
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{700, 480}));
    canvas->reset();  // saves nothing, restarts no numbering
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{600, 480}));
    EXPECT_TRUE(delegate->commands.empty());
    EXPECT_EQ(delegate->packetNoResets, 0);
}

TEST_F(CanvasLifeCycleTest, ANewPageSavesTheSharedBoardFirst) {
    auto canvas = MakeCanvas({800, 600});
    Render(canvas.get());
    wbsession::Drawer drawer(wbsession::kStudentA);
    Feed(canvas.get(), Rectangle(drawer, {1, 0}, {{100, 100}, {200, 180}}));
    canvas->reset();
    EXPECT_EQ(delegate->savedRecords, std::vector<int>{-1});
    EXPECT_EQ(delegate->packetNoResets, 1);
    EXPECT_FALSE(canvas->hasDrawContent());
    EXPECT_EQ(Fixed(canvas.get(), 100, 140), kWhite);
    canvas->reset();  // nothing drawn since: nothing saved
    EXPECT_EQ(delegate->savedRecords.size(), 1u);
}

}  // namespace
}  // namespace wbtest
