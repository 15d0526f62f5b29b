// Drawing on the canvas with touches: which packets each tool's strokes send and with which
// values, the spray gun on the virtual clock, two-finger scaling, picture placement, the
// finish button and deleting the shape being edited.
#include <gtest/gtest.h>

#include <ostream>

#include "Library/LibShGraphics/ShText.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

// One sent graphics packet as the tables compare it.
struct Sent {
    uint32_t type;
    uint32_t action;  // begin and middle only
    wb::WbPoint point;
    int32_t finish;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << "{type " << s.type << ", action " << s.action << ", (" << s.point.x << ","
              << s.point.y << "), finish " << s.finish << "}";
}

Sent Decode(const Packet& p) {
    wb::ORVSB_PACKET h;
    EXPECT_EQ(wb::CheckPacket(p, &h), wb::PacketCheck::Ok);
    Sent s{h.dwType, 0, {}, h.bFinish};
    if (h.dwType == wb::DATA_BEGIN) {
        wb::WbBegin b;
        EXPECT_TRUE(wb::ReadBegin(p, b));
        s.action = b.action;
        s.point = b.point;
    } else if (h.dwType == wb::DATA_MIDDLE) {
        wb::WbMiddle m;
        EXPECT_TRUE(wb::ReadMiddle(p, m));
        s.action = m.action;
        s.point = m.point;
    }
    return s;
}

std::vector<Sent> DecodeAll(const std::vector<Packet>& packets) {
    std::vector<Sent> out;
    for (const Packet& p : packets) out.push_back(Decode(p));
    return out;
}

wb::WbBegin BeginOf(const Packet& p) {
    wb::WbBegin b;
    EXPECT_TRUE(wb::ReadBegin(p, b));
    return b;
}

class CanvasInputTest : public CanvasTest {
protected:
    // A 600 × 480 page filling its view: view points are page points.
    fnd::Ref<SbCanvas> DrawingCanvas() {
        auto canvas = MakeCanvas({600, 480});
        Render(canvas.get());
        return canvas;
    }

    void Stroke(const std::vector<CGPoint>& points) {
        auto script = touches();
        script.down(1, points.front());
        for (size_t i = 1; i < points.size(); ++i) script.move(1, points[i]);
        script.up(1).run();
    }
};

TEST_F(CanvasInputTest, APenStrokeIsABeginMovesAndAFinishingLift) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(17);
    Stroke({{100, 100}, {120, 110}, {140, 120}});
    const std::vector<Sent> expected = {
        {wb::DATA_BEGIN, 1, {100, 100}, 0},
        {wb::DATA_MIDDLE, 5, {120, 110}, 0},
        {wb::DATA_MIDDLE, 5, {140, 120}, 0},
        {wb::DATA_MIDDLE, 2, {140, 120}, 1},
    };
    EXPECT_EQ(DecodeAll(delegate->sentData), expected);
    const wb::WbBegin begin = BeginOf(delegate->sentData.front());
    EXPECT_EQ(begin.graphType, 17u);
    EXPECT_EQ(begin.width, 4);     // the pencil width
    EXPECT_EQ(begin.color, 255u);  // red
    EXPECT_EQ(wbsession::HeaderOf(delegate->sentData.front()).nGraphNo, 0u);
    // Handed over as graph 0; a fresh pen waits for the next stroke.
    EXPECT_EQ(canvas->graphNo(), 1);
    ASSERT_NE(canvas->currentShape(), nullptr);
    EXPECT_EQ(canvas->currentShape()->getPointCount(), 0);
    EXPECT_TRUE(canvas->hasDrawContent());
}

// On a board larger than its page, a pen stroke pressed on the grey around the page starts at
// the page's edge and draws on; a press of the text tool there does nothing.
TEST_F(CanvasInputTest, AStrokeStartedOnTheGreyAroundThePageStartsAtItsEdge) {
    auto canvas = MakeCanvas({1000, 700});
    Render(canvas.get());
    const CGRect page = canvas->adjustUpdateRect(CGRectMake(0, 0, 600, 480));
    ASSERT_GT(page.origin.x, 60) << "grey on the left of the page";
    canvas->setDrawType(17);
    const CGFloat middle = CGRectGetMidY(page);
    Stroke({{page.origin.x - 50, middle},
            {page.origin.x + 50, middle},
            {page.origin.x + 100, middle}});
    const std::vector<Sent> sent = DecodeAll(delegate->sentData);
    ASSERT_GE(sent.size(), 3u) << "the stroke drew";
    EXPECT_EQ(sent.front().type, wb::DATA_BEGIN);
    EXPECT_EQ(sent.front().point.x, 1) << "begun at the page's left edge";
    EXPECT_NEAR(sent.front().point.y, 240, 2);
    EXPECT_GT(sent.back().point.x, 90);

    delegate->sentData.clear();
    canvas->setDrawType(3);
    touches().down(1, {page.origin.x - 50, middle}).up(1).run();
    runUntilIdle();
    EXPECT_TRUE(delegate->sentData.empty());
    EXPECT_FALSE(canvas->fontSetView() && canvas->fontSetView()->isShown());
}

TEST_F(CanvasInputTest, ARectangleIsFormedAtItsLiftAndFinishedByTheFinishButton) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(15);
    Stroke({{100, 100}, {200, 180}});
    const std::vector<Sent> drawn = {
        {wb::DATA_BEGIN, 1, {100, 100}, 0},
        {wb::DATA_MIDDLE, 5, {200, 180}, 0},
        {wb::DATA_MIDDLE, 2, {200, 180}, 0},
    };
    EXPECT_EQ(DecodeAll(delegate->sentData), drawn);
    ASSERT_TRUE(canvas->currentShape()->isDataFormed());
    EXPECT_FALSE(canvas->finishButton()->isHidden());
    // Its title is shown whole, padded inside the plate.
    UIButton* finish = canvas->finishButton();
    finish->layoutIfNeeded();
    const CGSize fitted = finish->titleLabel()->sizeThatFits({0, 0});
    const CGRect title = finish->titleLabel()->frame();
    EXPECT_GT(fitted.width, 0);
    EXPECT_EQ(title.size.width, fitted.width);
    EXPECT_EQ(title.size.height, fitted.height);
    EXPECT_TRUE(CGRectContainsRect(finish->bounds(), title));

    // Moving the whole shape sends a middle press, not a second begin.
    delegate->sentData.clear();
    Stroke({{150, 140}, {160, 150}});
    ASSERT_FALSE(delegate->sentData.empty());
    EXPECT_EQ(Decode(delegate->sentData.front()).type, wb::DATA_MIDDLE);
    EXPECT_EQ(Decode(delegate->sentData.front()).action, 1u);

    delegate->sentData.clear();
    canvas->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(delegate->sentData.size(), 1u);
    EXPECT_EQ(Decode(delegate->sentData[0]), (Sent{wb::ORVSB_FINISH_PACKET, 0, {}, 1}));
    EXPECT_TRUE(canvas->finishButton()->isHidden());
    EXPECT_EQ(canvas->graphNo(), 1);
    EXPECT_EQ(canvas->getType(), 15);
    EXPECT_EQ(canvas->currentShape()->getPointCount(), 0);
}

// A shape given up (a reset page, an undo) takes its finish button with it: none floats over
// the board with nothing to finish.
TEST_F(CanvasInputTest, AShapeGivenUpTakesItsFinishButtonAlong) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(15);
    Stroke({{100, 100}, {200, 180}});
    ASSERT_FALSE(canvas->finishButton()->isHidden());
    canvas->reset();
    canvas->layoutIfNeeded();
    EXPECT_TRUE(canvas->finishButton()->isHidden());
    // Undone, the shape makes way for the tool's next, which has nothing to finish yet.
    canvas->setDrawType(15);
    Stroke({{100, 100}, {200, 180}});
    ASSERT_FALSE(canvas->finishButton()->isHidden());
    canvas->undo();
    canvas->layoutIfNeeded();
    EXPECT_TRUE(canvas->finishButton()->isHidden());
}

TEST_F(CanvasInputTest, ChoosingAnotherToolFinishesTheOpenShapeFirst) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(26);
    Stroke({{100, 100}, {200, 180}});
    delegate->sentData.clear();
    canvas->setDrawType(17);
    ASSERT_EQ(delegate->sentData.size(), 1u);
    EXPECT_EQ(Decode(delegate->sentData[0]).type, wb::ORVSB_FINISH_PACKET);
    EXPECT_EQ(canvas->getType(), 17);
    EXPECT_EQ(canvas->getShWidth(), canvas->pencilWidth());
}

TEST_F(CanvasInputTest, TheTextPanelsTextGoesOnTheShapeAndItsBoxIsSentAtLeast120By90) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(3);
    Stroke({{200, 100}, {250, 200}});
    ASSERT_TRUE(canvas->currentShape()->isDataFormed());
    EXPECT_TRUE(canvas->fontSetView()->isShown());
    const auto* text = dynamic_cast<const ShText*>(canvas->currentShape());
    ASSERT_NE(text, nullptr);
    const CGRect drawn = text->getTextAllRect();
    delegate->sentData.clear();
    auto typed = fnd::make<NSAttributedString>();
    typed->initWithString("Hi");
    canvas->textFontSetViewSetText(canvas->fontSetView(), typed.get());
    ASSERT_FALSE(delegate->sentData.empty());
    wb::WbRect rect;
    ASSERT_TRUE(wb::ReadExpandRect(delegate->sentData.back(), rect));
    const int right = static_cast<int>(drawn.origin.x + drawn.size.width);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.right - rect.left, 120);
    EXPECT_GE(rect.bottom - rect.top, 90);
    EXPECT_EQ(text->getText(), "Hi");
}

TEST_F(CanvasInputTest, AFloodFillSendsOneBeginAtTheLiftAsType45WithWidthMinusOne) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(55);
    auto script = touches();
    script.down(1, {300, 200}).move(1, {310, 210}).run();
    EXPECT_TRUE(delegate->sentData.empty());
    EXPECT_FALSE(canvas->preView()->isHidden());
    touches().up(1).run();
    EXPECT_TRUE(canvas->preView()->isHidden());
    ASSERT_GE(delegate->sentData.size(), 1u);
    const wb::WbBegin begin = BeginOf(delegate->sentData.front());
    EXPECT_EQ(begin.graphType, 45u);
    EXPECT_EQ(begin.width, -1);
    EXPECT_EQ(begin.point, (wb::WbPoint{310, 210}));
}

TEST_F(CanvasInputTest, ColourAndWidthChangesGoOutOnlyOnceTheShapeHasPoints) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(15);
    canvas->setColor(UIColor::whiteColor());
    canvas->setWidth(6);
    EXPECT_TRUE(delegate->sentData.empty());
    EXPECT_EQ(canvas->shapeWidth(), 6);  // remembered for the outline shapes
    touches().down(1, {100, 100}).move(1, {150, 150}).run();
    const wb::WbBegin begin = BeginOf(delegate->sentData.front());
    EXPECT_EQ(begin.color, 16777215u);
    EXPECT_EQ(begin.width, 6);
    canvas->setColor(UIColor::redColor());
    canvas->setWidth(2);
    uint32_t color = 0;
    int32_t width = 0;
    ASSERT_TRUE(wb::ReadSetColor(delegate->sentData[delegate->sentData.size() - 2], color));
    ASSERT_TRUE(wb::ReadSetWidth(delegate->sentData.back(), width));
    EXPECT_EQ(color, 255u);
    EXPECT_EQ(width, 2);
    touches().up(1).run();
}

TEST_F(CanvasInputTest, TheSprayGunSendsOneHundredPointsPerTickUntilTheStrokeEnds) {
    auto canvas = DrawingCanvas();
    canvas->setBrushWidth(8);
    canvas->setDrawType(49);
    touches().down(1, {200, 200}).run();
    EXPECT_TRUE(canvas->isSprayRunning());
    advance(0.05);
    advance(0.05);
    std::vector<Packet> bursts;
    for (const Packet& p : delegate->sentData)
        if (Decode(p).type == wb::ORVSB_COMPRESS_MIDDLE_PACKET) bursts.push_back(p);
    ASSERT_GE(bursts.size(), 2u);
    for (const Packet& p : bursts) {
        wb::WbPointBurst burst;
        ASSERT_TRUE(wb::ReadPointBurst(p, burst));
        EXPECT_EQ(burst.action, 5u);
        for (const wb::WbPoint& pt : burst.points) {
            EXPECT_LE(std::abs(pt.x - 200), 3);
            EXPECT_LE(std::abs(pt.y - 200), 3);
        }
    }
    touches().up(1).run();
    canvas->setDrawType(17);
    EXPECT_FALSE(canvas->isSprayRunning());
    const size_t sent = delegate->sentData.size();
    advance(0.5);
    EXPECT_EQ(delegate->sentData.size(), sent);
}

TEST_F(CanvasInputTest, TheSprayRadiusStaysBelowHalfTheBrushAndIsZeroBelowWidthTwo) {
    const struct {
        unsigned random;
        int width, radius;
    } rows[] = {{7, 8, 3}, {4, 8, 0}, {123, 0, 0}, {123, 1, 0}, {5, 2, 0}, {5, 3, 0}, {9, 20, 9}};
    for (const auto& r : rows)
        EXPECT_EQ(SbCanvas::SprayRadius(r.random, r.width), r.radius)
            << r.random << " width " << r.width;
}

TEST_F(CanvasInputTest, AThinSprayDoesNotCrashAndSprinklesOnTheTouch) {
    auto canvas = DrawingCanvas();
    canvas->setBrushWidth(1);
    canvas->setDrawType(49);
    touches().down(1, {250, 250}).run();
    advance(0.05);
    touches().up(1).run();
    bool sawBurst = false;
    for (const Packet& p : delegate->sentData) {
        wb::WbPointBurst burst;
        if (Decode(p).type != wb::ORVSB_COMPRESS_MIDDLE_PACKET) continue;
        ASSERT_TRUE(wb::ReadPointBurst(p, burst));
        sawBurst = true;
        for (const wb::WbPoint& pt : burst.points) EXPECT_EQ(pt, (wb::WbPoint{250, 250}));
    }
    EXPECT_TRUE(sawBurst);
}

TEST_F(CanvasInputTest, TwoFingersScaleAFormedRectangleAndSendFourCornerPacketsAtTheLift) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(15);
    Stroke({{100, 100}, {300, 260}});
    // The first finger alone is a press on the shape; the second makes it a scaling.
    touches().down(1, {150, 150}).run();
    delegate->sentData.clear();
    touches().down(2, {250, 210}).move(1, {130, 130}).move(2, {270, 230}).run();
    EXPECT_TRUE(delegate->sentData.empty());
    touches().up(1).up(2).run();
    const std::vector<Sent> sent = DecodeAll(delegate->sentData);
    ASSERT_EQ(sent.size(), 4u);
    const uint32_t actions[] = {1, 2, 1, 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[i].type, wb::DATA_MIDDLE);
        EXPECT_EQ(sent[i].action, actions[i]);
    }
    // The corners moved outward: the new top-left above-left of the old.
    EXPECT_LT(sent[1].point.x, sent[0].point.x);
    EXPECT_GT(sent[3].point.x, sent[2].point.x);
}

TEST_F(CanvasInputTest, APlacedPictureIsSentAtTheVisibleTopLeft) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(17);
    const auto picture = Picture(40, 30, UIColor::blueColor().get());
    canvas->insertPic(picture);
    EXPECT_EQ(canvas->getType(), 12);
    EXPECT_EQ(canvas->getOldType(), 17);
    ASSERT_EQ(delegate->sentData.size(), 1u);
    wb::WbInsertPicture insert;
    ASSERT_TRUE(wb::ReadInsertPicture(delegate->sentData[0], insert));
    EXPECT_EQ(insert.origin, (wb::WbPoint{0, 0}));
    std::vector<uint8_t> png;
    ASSERT_EQ(wb::InflatePicture(insert.picture, png), wb::PictureCheck::Ok);
    EXPECT_EQ(png, Png(picture.get()));
}

TEST_F(CanvasInputTest, AFinishedPlacedPictureAsksTheOwnerForThePen) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(17);
    canvas->insertPic(Picture(40, 30, UIColor::blueColor().get()));
    ASSERT_FALSE(canvas->finishButton()->isHidden());
    delegate->sentData.clear();
    canvas->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(delegate->sentData.size(), 1u);
    EXPECT_EQ(Decode(delegate->sentData[0]).type, wb::ORVSB_FINISH_PACKET);
    EXPECT_EQ(delegate->penRestores, 1);
    EXPECT_EQ(canvas->currentShape(), nullptr);  // until the owner chooses a tool
    EXPECT_EQ(canvas->graphNo(), 1);
}

TEST_F(CanvasInputTest, ARegionCutIsPlacedAsAPictureAndTheSelectionResumesAfterIt) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(SbCanvas::kRegionSelect);
    Stroke({{100, 100}, {160, 140}, {200, 180}});
    const std::vector<Sent> selected = {
        {wb::DATA_BEGIN, 1, {100, 100}, 0},
        {wb::DATA_MIDDLE, 5, {160, 140}, 0},
        {wb::DATA_MIDDLE, 5, {200, 180}, 0},
        {wb::DATA_MIDDLE, 2, {200, 180}, 1},
    };
    ASSERT_EQ(DecodeAll(delegate->sentData), selected);
    EXPECT_EQ(BeginOf(delegate->sentData[0]).graphType, 44u);
    EXPECT_EQ(wbsession::HeaderOf(delegate->sentData[1]).bSparePoint, 1);
    // The selection waits for its cut-out with no shape of its own.
    EXPECT_EQ(canvas->currentShape(), nullptr);
    EXPECT_EQ(canvas->graphNo(), 1);

    // The graph manager's cut-out comes back as a picture to place.
    delegate->sentData.clear();
    const auto cut = Picture(100, 80, UIColor::blueColor().get());
    canvas->InsertPicturePosition(cut.get(), CGPointMake(100, 100));
    EXPECT_EQ(canvas->getType(), 12);
    ASSERT_EQ(delegate->sentData.size(), 1u);
    wb::WbInsertPicture insert;
    ASSERT_TRUE(wb::ReadInsertPicture(delegate->sentData[0], insert));
    EXPECT_EQ(insert.origin, (wb::WbPoint{100, 100}));
    EXPECT_EQ(wbsession::HeaderOf(delegate->sentData[0]).nGraphNo, 1u);

    // Finished by its button, the picture is followed by a new selection.
    delegate->sentData.clear();
    canvas->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(delegate->sentData.size(), 1u);
    EXPECT_EQ(Decode(delegate->sentData[0]).type, wb::ORVSB_FINISH_PACKET);
    EXPECT_EQ(canvas->getType(), SbCanvas::kRegionSelect);
    ASSERT_NE(canvas->currentShape(), nullptr);
    EXPECT_EQ(canvas->currentShape()->getPointCount(), 0);
    EXPECT_EQ(delegate->penRestores, 0);
    // Without an image the graph manager's request changes nothing.
    canvas->InsertPicturePosition(nullptr, CGPointMake(5, 5));
    EXPECT_EQ(canvas->getType(), SbCanvas::kRegionSelect);
}

TEST_F(CanvasInputTest, ATapOnAFormedTextReopensThePanelAndADragMovesIt) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(3);
    Stroke({{200, 100}, {350, 250}});
    const auto* text = dynamic_cast<const ShText*>(canvas->currentShape());
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isDataFormed());
    ASSERT_TRUE(canvas->fontSetView()->isShown());
    canvas->fontSetView()->cPopupViewClickedItemAtIndex(nullptr, 0);
    ASSERT_FALSE(canvas->fontSetView()->isShown());
    const CGRect box = text->getTextAllRect();
    const CGPoint inside =
        CGPointMake(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);

    touches().down(1, inside).move(1, {inside.x + 2, inside.y + 1}).up(1).run();
    EXPECT_TRUE(canvas->fontSetView()->isShown()) << "a tap";
    canvas->fontSetView()->cPopupViewClickedItemAtIndex(nullptr, 0);

    delegate->sentData.clear();
    touches().down(1, inside).move(1, {inside.x + 30, inside.y + 20}).run();
    const CGPoint moved = text->getMovePoint();
    touches().up(1).run();
    EXPECT_FALSE(canvas->fontSetView()->isShown()) << "a drag";
    const std::vector<Sent> sent = DecodeAll(delegate->sentData);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, wb::DATA_MIDDLE);
    EXPECT_EQ(sent[0].action, 1u);
    EXPECT_EQ(sent[1].action, 5u);
    EXPECT_EQ(sent[1].point, (wb::WbPoint{shg::toInt(moved.x), shg::toInt(moved.y)}));
    EXPECT_EQ(sent[2].action, 2u);
    EXPECT_EQ(sent[2].point, (wb::WbPoint{shg::toInt(text->getTheFormedPoint().x),
                                          shg::toInt(text->getTheFormedPoint().y)}));
}

// The type table: which tools make a shape, and the width each starts with.
TEST_F(CanvasInputTest, EachToolMakesItsShapeWithItsFamilysWidth) {
    auto canvas = DrawingCanvas();
    canvas->setShapeWidth(3);
    canvas->setPencilWidth(5);
    canvas->setBrushWidth(9);
    canvas->setEraserWidth(11);
    const struct {
        int type;
        bool shape;
        int width;
    } rows[] = {
        {1, false, 1}, {2, true, 3},  {3, true, 1},   {6, true, 3},  {7, true, 3},   {9, true, 3},
        {10, true, 3}, {11, true, 3}, {12, false, 1}, {13, true, 3}, {14, true, 3},  {15, true, 3},
        {17, true, 5}, {18, true, 3}, {19, true, 3},  {23, true, 3}, {24, true, 3},  {26, true, 3},
        {27, true, 3}, {32, true, 9}, {33, true, 3},  {34, true, 3}, {35, true, 3},  {36, true, 3},
        {37, true, 3}, {38, true, 3}, {40, true, 3},  {41, true, 3}, {42, true, 3},  {43, true, 3},
        {44, true, 1}, {45, true, 1}, {46, true, 3},  {49, true, 9}, {50, true, 9},  {52, true, 11},
        {54, true, 9}, {55, true, 1}, {59, true, 5},  {4, false, 1}, {99, false, 1},
    };
    for (const auto& row : rows) {
        canvas->setDrawType(row.type);
        EXPECT_EQ(canvas->getType(), row.type);
        EXPECT_EQ(canvas->currentShape() != nullptr, row.shape) << "type " << row.type;
        EXPECT_EQ(canvas->getShWidth(), row.width) << "type " << row.type;
        if (canvas->currentShape())
            EXPECT_EQ(canvas->currentShape()->getWidth(), row.width) << "type " << row.type;
    }
}

TEST_F(CanvasInputTest, AWidthChangeIsRememberedForTheToolsFamily) {
    auto canvas = DrawingCanvas();
    const struct {
        int type;
        int outline, pencil, brush, eraser;
    } rows[] = {
        {15, 7, 5, 9, 11}, {46, 7, 5, 9, 11}, {2, 7, 5, 9, 11},  {17, 3, 7, 9, 11},
        {44, 3, 7, 9, 11}, {59, 3, 7, 9, 11}, {32, 3, 5, 7, 11}, {45, 3, 5, 7, 11},
        {49, 3, 5, 7, 11}, {55, 3, 5, 7, 11}, {1, 3, 5, 9, 11},  {3, 3, 5, 9, 11},
        {52, 3, 5, 9, 11},
    };
    for (const auto& row : rows) {
        canvas->setShapeWidth(3);
        canvas->setPencilWidth(5);
        canvas->setBrushWidth(9);
        canvas->setEraserWidth(11);
        canvas->setDrawType(row.type);
        canvas->setWidth(7);
        EXPECT_EQ(canvas->getShWidth(), 7) << "type " << row.type;
        EXPECT_EQ(canvas->shapeWidth(), row.outline) << "type " << row.type;
        EXPECT_EQ(canvas->pencilWidth(), row.pencil) << "type " << row.type;
        EXPECT_EQ(canvas->brushWidth(), row.brush) << "type " << row.type;
        EXPECT_EQ(canvas->eraserWidth(), row.eraser) << "type " << row.type;
    }
    // The eraser keeps its own width, set apart.
    canvas->setDrawType(52);
    canvas->setWidth(4);
    EXPECT_EQ(canvas->currentShape()->getWidth(), 11);
    canvas->setEraseWidth(13);
    EXPECT_EQ(canvas->currentShape()->getWidth(), 13);
    EXPECT_EQ(canvas->getShWidth(), 13);
}

TEST_F(CanvasInputTest, UndoDeletesTheFormedShapeAndStartsAFreshOne) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(15);
    Stroke({{100, 100}, {200, 180}});
    delegate->sentData.clear();
    canvas->undo();
    ASSERT_EQ(delegate->sentData.size(), 1u);
    EXPECT_EQ(Decode(delegate->sentData[0]), (Sent{wb::DATA_DELETE, 0, {}, 1}));
    EXPECT_EQ(canvas->graphNo(), 1);
    EXPECT_EQ(canvas->currentShape()->getPointCount(), 0);
    // Nothing to delete on a shape without points.
    delegate->sentData.clear();
    canvas->undo();
    EXPECT_TRUE(delegate->sentData.empty());
}

TEST_F(CanvasInputTest, TouchesDrawNothingWhilePickingColoursOrDisabledAndScrollWhenNotSharing) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(17);
    canvas->setPicColorState(true);
    Stroke({{100, 100}, {150, 150}});
    canvas->setPicColorState(false);
    canvas->setDrawType(17);
    canvas->setEnableDraw(false);
    Stroke({{100, 100}, {150, 150}});
    EXPECT_TRUE(delegate->sentData.empty());
    canvas->setEnableDraw(true);
    canvas->setCanShareAndCanStertch(false, false);
    Stroke({{100, 100}, {150, 150}});
    EXPECT_TRUE(delegate->sentData.empty());
}

TEST_F(CanvasInputTest, ACancelledTouchLeavesTheStrokeToTheNextTouch) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(15);
    touches().down(1, {100, 100}).move(1, {150, 150}).cancel(1).run();
    const int points = canvas->currentShape()->getPointCount();
    EXPECT_GT(points, 0);
    EXPECT_EQ(canvas->graphNo(), 0);
    EXPECT_EQ(DecodeAll(delegate->sentData).size(), 2u);  // the press and the move only
}

TEST_F(CanvasInputTest, EachToolsResultOnThePage) {
    auto canvas = DrawingCanvas();
    canvas->setDrawType(17);
    Stroke({{40, 60}, {80, 40}, {120, 80}, {160, 50}});
    canvas->setColor(UIColor::blueColor());
    canvas->setDrawType(15);
    Stroke({{200, 40}, {320, 120}});
    canvas->setDrawType(26);
    Stroke({{360, 40}, {520, 140}});
    canvas->setColor(UIColor::greenColor());
    canvas->setDrawType(32);
    Stroke({{40, 200}, {200, 220}, {300, 200}});
    canvas->setBrushWidth(20);
    canvas->setDrawType(49);
    touches().down(1, {420, 260}).run();
    advance(0.05);
    touches().up(1).run();
    canvas->insertPic(Picture(60, 40, UIColor::blackColor().get()));
    canvas->setDrawType(17);
    Render(canvas.get());
    expectSnapshot("whiteboard-canvas-tools", canvas.get());
}

// Every shape tool dragged across a cell of its own, the pens as a zigzag, and a text.
TEST_F(CanvasInputTest, EveryShapeToolsResultOnThePage) {
    auto canvas = DrawingCanvas();
    canvas->setShapeWidth(2);
    canvas->setPencilWidth(3);
    canvas->setBrushWidth(6);
    const int dragged[] = {2,  6,  7,  9,  10, 11, 13, 15, 18, 19, 23, 24,
                           26, 27, 33, 34, 35, 36, 37, 38, 40, 41, 42, 43};
    const int pens[] = {17, 32, 50, 54, 59};
    const auto cell = [](int i) { return CGPointMake(100.0 * (i % 6), 96.0 * (i / 6)); };
    const fnd::Ref<UIColor> colours[] = {UIColor::blueColor(), UIColor::redColor(),
                                         UIColor::blackColor()};
    int i = 0;
    for (int type : dragged) {
        const CGPoint at = cell(i);
        canvas->setDrawType(type);
        canvas->setColor(colours[i++ % 3]);
        Stroke({{at.x + 15, at.y + 15}, {at.x + 50, at.y + 50}, {at.x + 85, at.y + 80}});
    }
    for (int type : pens) {
        const CGPoint at = cell(i++);
        canvas->setDrawType(type);
        canvas->setColor(UIColor::greenColor());
        Stroke({{at.x + 15, at.y + 70},
                {at.x + 40, at.y + 20},
                {at.x + 60, at.y + 70},
                {at.x + 85, at.y + 20}});
    }
    const CGPoint at = cell(i);
    canvas->setDrawType(3);
    canvas->setColor(UIColor::purpleColor());
    Stroke({{at.x + 10, at.y + 10}, {at.x + 90, at.y + 80}});
    auto typed = fnd::make<NSAttributedString>();
    typed->initWithString("Text");
    canvas->textFontSetViewSetText(canvas->fontSetView(), typed.get());
    canvas->setDrawType(1);
    Render(canvas.get());
    expectSnapshot("whiteboard-canvas-shapes", canvas.get());
}

}  // namespace
}  // namespace wbtest
