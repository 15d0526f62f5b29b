// The handwriting canvas under synthetic touches, read back through its answer image (800 ×
// 600) pixel by pixel: strokes in their colour, the eraser's white at five times the width,
// pictures fitted to the middle, a tap that leaves the stroke open, a pen change that drops a
// pending picture, clearing, and a background that covers what was drawn.
#include <gtest/gtest.h>

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/UICanvas.h"
#include "tests/AnswerSheet/ImagePixels.h"

namespace handwriting_canvas_test {

constexpr uint32_t kWhite = 0xffffffff, kRed = 0xff0000ff, kBlue = 0xffff0000;

// A picture of one colour.
fnd::Ref<UIImage> Solid(CGSize size, CGFloat r, CGFloat g, CGFloat b) {
    UIGraphicsBeginImageContextWithOptions(size, true, 1);
    UIGraphicsGetCurrentContext()->setRGBFillColor(r, g, b, 1);
    UIGraphicsGetCurrentContext()->fillRect({{0, 0}, size});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

using Pixels = handwriting_test::ImagePixels;

class HandwritingCanvas : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        canvas = fnd::make<UICanvas>();
        canvas->initWithFrame({{0, 0}, {800, 600}});
        canvas->setShowFinishOperationViewBlock([this](CGPoint p) { corners.push_back(p); });
        window()->addSubview(canvas.get());
        canvas->setPenWithWidth(UIColor::redColor(), 4);
        runUntilIdle();
    }
    void TearDown() override {
        canvas->removeFromSuperview();
        UITestCase::TearDown();
    }
    void Stroke(CGPoint from, CGPoint to) {
        drag(from, to);
        runUntilIdle();
    }
    Pixels Answer() {
        auto image = canvas->getCanvasImage();
        EXPECT_TRUE(image);
        if (image) EXPECT_EQ(image->size(), (CGSize{800, 600}));
        return Pixels(image.get());
    }

    fnd::Ref<UICanvas> canvas;
    std::vector<CGPoint> corners;
};

TEST_F(HandwritingCanvas, StrokesAreDrawnInTheirColourAndTheEraserPaintsWhiteFiveTimesAsWide) {
    Stroke({100, 100}, {300, 100});
    canvas->setLineColor(UIColor::blueColor());
    Stroke({100, 200}, {300, 200});
    canvas->setIsEraser();
    canvas->setLineWidth(4);  // 20 wide
    Stroke({200, 60}, {200, 240});
    const Pixels p = Answer();
    EXPECT_EQ(p.at(150, 100), kRed);
    EXPECT_EQ(p.at(150, 200), kBlue);
    EXPECT_EQ(p.at(200, 100), kWhite) << "rubbed out";
    EXPECT_EQ(p.at(208, 200), kWhite) << "within half of 20";
    EXPECT_EQ(p.at(215, 200), kBlue) << "beyond it";
    EXPECT_EQ(p.at(150, 101), kRed) << "4 wide";
    EXPECT_EQ(p.at(150, 104), kWhite);
}

TEST_F(HandwritingCanvas, APictureIsFittedToTheMiddleAndWaitsToBeFinished) {
    canvas->setCanvasImage(Solid({400, 300}, 0, 0, 1));
    ASSERT_EQ(corners.size(), 1u) << "the finish button is asked for";
    EXPECT_NEAR(corners[0].x, 200, 2);
    EXPECT_NEAR(corners[0].y, 450, 2);
    canvas->startNextGraph();
    const Pixels p = Answer();
    EXPECT_EQ(p.at(400, 300), kBlue);
    EXPECT_EQ(p.at(205, 155), kBlue);
    EXPECT_EQ(p.at(195, 300), kWhite);
    EXPECT_EQ(p.at(400, 145), kWhite);
}

TEST_F(HandwritingCanvas, APenChangeDiscardsAPendingPicture) {
    canvas->setCanvasImage(Solid({400, 300}, 0, 0, 1));
    canvas->setPenWithWidth(UIColor::redColor(), 2);
    runUntilIdle();
    EXPECT_EQ(Answer().at(400, 300), kWhite);
}

TEST_F(HandwritingCanvas, ATapLeavesTheStrokeOpenAndTheNextTouchContinuesIt) {
    tapAt({50, 50});
    runUntilIdle();
    ASSERT_NE(canvas->currentShape(), nullptr);
    EXPECT_FALSE(canvas->currentShape()->isFinished());
    EXPECT_GT(canvas->currentShape()->getPointCount(), 0);
    const ShGraph* open = canvas->currentShape();
    Stroke({100, 300}, {300, 300});
    EXPECT_NE(canvas->currentShape(), open) << "finished and followed by a fresh stroke";
    const Pixels p = Answer();
    EXPECT_EQ(p.at(200, 300), kRed);
}

TEST_F(HandwritingCanvas, ClearingWhitensAndABackgroundCoversEverything) {
    Stroke({100, 100}, {300, 100});
    canvas->getCanvasImage();
    canvas->clearCanvas();
    EXPECT_EQ(Answer().at(150, 100), kWhite);
    Stroke({100, 100}, {300, 100});
    canvas->setCanvasBackground(Solid({800, 600}, 0, 0, 1));
    const Pixels p = Answer();
    EXPECT_EQ(p.at(150, 100), kBlue);
    EXPECT_EQ(p.at(790, 590), kBlue);
    EXPECT_TRUE(corners.empty()) << "a background is not adjusted";
}

TEST_F(HandwritingCanvas, ShapesFinishedBetweenTwoDrawsAreAllKept) {
    canvas->setCanvasBackground(Solid({200, 100}, 0, 0, 1));  // 300-500 × 250-350
    Stroke({100, 100}, {300, 100});
    Stroke({100, 500}, {300, 500});
    const Pixels p = Answer();
    EXPECT_EQ(p.at(400, 300), kBlue);
    EXPECT_EQ(p.at(200, 100), kRed);
    EXPECT_EQ(p.at(200, 500), kRed);
}

// An answer taken, then the canvas cleared for the next question: nothing of the old answer
// comes back, and the canvas still draws.
TEST_F(HandwritingCanvas, AfterAnAnswerIsTakenClearingHoldsAndTouchesStillDraw) {
    canvas->setCanvasImage(Solid({400, 300}, 0, 0, 1));
    EXPECT_EQ(Answer().at(400, 300), kBlue) << "committed where it stands";
    canvas->clearCanvas();
    runUntilIdle();
    canvas->setNeedsDisplay();
    snapshot("handwriting_canvas_cleared", canvas.get());  // a draw
    Stroke({100, 100}, {300, 100});
    const Pixels p = Answer();
    EXPECT_EQ(p.at(400, 300), kWhite);
    EXPECT_EQ(p.at(200, 100), kRed);
}

}  // namespace handwriting_canvas_test
