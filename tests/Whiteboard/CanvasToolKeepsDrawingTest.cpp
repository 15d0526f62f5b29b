// The chosen tool keeps drawing when the page changes under it: a received canvas file and the
// reset of the page's numbering (sharing stops, individual drawing starts) delete a shape that
// has points, leave no own shape waiting, start the next one of the same tool, and leave an
// empty shape alone.
#include <gtest/gtest.h>

#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

constexpr int kPenTool = 17;
constexpr int kRectangleTool = 15;

std::vector<uint32_t> SentTypes(const std::vector<Packet>& packets) {
    std::vector<uint32_t> out;
    for (const Packet& p : packets) {
        wb::ORVSB_PACKET h;
        EXPECT_EQ(wb::CheckPacket(p, &h), wb::PacketCheck::Ok);
        out.push_back(h.dwType);
    }
    return out;
}

class CanvasToolKeepsDrawingTest : public CanvasTest {
protected:
    fnd::Ref<SbCanvas> DrawingCanvas(int tool) {
        auto canvas = MakeCanvas({600, 480});
        Render(canvas.get());
        canvas->setDrawType(tool);
        return canvas;
    }

    // A pen stroke after the change: it must go out as a begin and end with a finishing lift.
    void ExpectThePenDraws(SbCanvas* canvas) {
        delegate->sentData.clear();
        auto script = touches();
        script.down(1, {300, 300}).move(1, {320, 310}).move(1, {340, 320}).up(1).run();
        const std::vector<uint32_t> sent = SentTypes(delegate->sentData);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), wb::DATA_BEGIN);
        EXPECT_EQ(canvas->getType(), kPenTool);
    }

    static Packet WhitePage(uint32_t commandNo) {
        auto white = Picture(600, 480, UIColor::whiteColor().get());
        return CanvasFilePacket(white.get(), white.get(), commandNo);
    }
};

TEST_F(CanvasToolKeepsDrawingTest, AReceivedCanvasFileLeavesAnUntouchedPenReady) {
    auto canvas = DrawingCanvas(kPenTool);
    for (uint32_t number : {1u, 2u, 3u}) Feed(canvas.get(), WhitePage(number));
    // The empty pen shape took no number and waits in no list.
    EXPECT_EQ(canvas->graphNo(), 0);
    EXPECT_TRUE(canvas->isAllItemsFinished());
    ASSERT_NE(canvas->currentShape(), nullptr);
    EXPECT_TRUE(delegate->sentData.empty());
    ExpectThePenDraws(canvas.get());
}

TEST_F(CanvasToolKeepsDrawingTest, AReceivedCanvasFileDeletesAFormedShapeAndStartsTheNext) {
    auto canvas = DrawingCanvas(kRectangleTool);
    touches().down(1, {100, 100}).move(1, {200, 180}).up(1).run();
    ASSERT_TRUE(canvas->currentShape()->isDataFormed());
    delegate->sentData.clear();
    Feed(canvas.get(), WhitePage(1));
    EXPECT_EQ(SentTypes(delegate->sentData), std::vector<uint32_t>{wb::DATA_DELETE});
    EXPECT_TRUE(canvas->isAllItemsFinished());
    EXPECT_EQ(canvas->graphNo(), 1);
    ASSERT_NE(canvas->currentShape(), nullptr);
    EXPECT_EQ(canvas->currentShape()->getPointCount(), 0);
    EXPECT_EQ(canvas->getType(), kRectangleTool);
    delegate->sentData.clear();
    touches().down(1, {300, 300}).move(1, {400, 380}).up(1).run();
    ASSERT_FALSE(delegate->sentData.empty());
    EXPECT_EQ(SentTypes(delegate->sentData).front(), wb::DATA_BEGIN);
}

// A canvas file that comes while the pen is still down: the stroke is deleted for the others and
// waits for nothing here, so every shape of the page counts as finished.
TEST_F(CanvasToolKeepsDrawingTest, ACanvasFileMidStrokeLeavesEveryShapeFinished) {
    auto canvas = DrawingCanvas(kPenTool);
    touches().down(1, {100, 100}).move(1, {150, 120}).move(1, {200, 140}).run();
    ASSERT_GT(canvas->currentShape()->getPointCount(), 0);
    delegate->sentData.clear();
    Feed(canvas.get(), WhitePage(1));
    EXPECT_EQ(SentTypes(delegate->sentData), std::vector<uint32_t>{wb::DATA_DELETE});
    EXPECT_TRUE(canvas->isAllItemsFinished());
    EXPECT_EQ(canvas->graphNo(), 1);
    touches().up(1).run();
    ExpectThePenDraws(canvas.get());
}

TEST_F(CanvasToolKeepsDrawingTest, ResettingTheNumberingDeletesAFormedShapeAndKeepsTheTool) {
    auto canvas = DrawingCanvas(kRectangleTool);
    touches().down(1, {100, 100}).move(1, {200, 180}).up(1).run();
    delegate->sentData.clear();
    canvas->resetCanvasPacketInfo();
    // The students see the rectangle go before the numbering restarts.
    EXPECT_EQ(SentTypes(delegate->sentData), std::vector<uint32_t>{wb::DATA_DELETE});
    EXPECT_EQ(delegate->packetNoResets, 1);
    EXPECT_EQ(canvas->graphNo(), 0);
    EXPECT_TRUE(canvas->isAllItemsFinished());
    ASSERT_NE(canvas->currentShape(), nullptr);
    EXPECT_EQ(canvas->getType(), kRectangleTool);

    canvas->setDrawType(kPenTool);
    ExpectThePenDraws(canvas.get());
    // An untouched pen survives the reset too and sends nothing for it.
    delegate->sentData.clear();
    canvas->resetCanvasPacketInfo();
    EXPECT_TRUE(delegate->sentData.empty());
    ExpectThePenDraws(canvas.get());
}

}  // namespace
}  // namespace wbtest
