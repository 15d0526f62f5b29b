// The pen family's point taking, finishing and update rectangles. No drawing.
#include <gtest/gtest.h>

#include "Library/LibShGraphics/ShColorBrush.h"
#include "Library/LibShGraphics/ShEraser.h"
#include "Library/LibShGraphics/ShPenGraph.h"
#include "Platform/Graphics/testing/GraphicsTest.h"

namespace pen_family_test {

constexpr int kCanvas = 500;

void touch(ShGraph& shape, int action, CGPoint p) {
    CGRect clip = CGRectZero;
    shape.addPointPointClipRectFrom(action, p, &clip, kShFromPacket);
}

TEST(PencilTest, MoveCountsFrom4InXOrY) {
    const struct {
        CGPoint to;
        bool taken;
    } cases[] = {{{3, 3}, false}, {{4, 0}, true},      {{0, 4}, true},
                 {{-4, 0}, true}, {{3.9, 3.9}, false}, {{0, -3.99}, false}};
    for (const auto& c : cases) {
        auto p = ShGraph::make<ShPencil>(kCanvas, kCanvas);
        touch(*p, kShTouchDown, {100, 100});
        touch(*p, kShTouchMove, {100 + c.to.x, 100 + c.to.y});
        EXPECT_EQ(p->getPointCount(), c.taken ? 2 : 1) << c.to.x << ", " << c.to.y;
    }
}

TEST(PencilTest, MoveBeforeAnyBeginIsDropped) {
    auto p = ShGraph::make<ShPencil>(kCanvas, kCanvas);
    touch(*p, kShTouchMove, {10, 10});
    EXPECT_EQ(p->getPointCount(), 0);
    touch(*p, kShTouchUp, {10, 10});  // an end on nothing finishes an empty stroke
    EXPECT_TRUE(p->isFinished());
    EXPECT_FALSE(p->isDataFormed());
}

TEST(PencilTest, TapStaysOpenAndTheNextTouchContinuesTheStroke) {
    auto p = ShGraph::make<ShPencil>(kCanvas, kCanvas);
    touch(*p, kShTouchDown, {50, 50});
    touch(*p, kShTouchUp, {50, 50});
    EXPECT_FALSE(p->isFinished());
    EXPECT_EQ(p->getPointCount(), 1);
    touch(*p, kShTouchDown, {200, 200});
    touch(*p, kShTouchMove, {220, 200});
    touch(*p, kShTouchUp, {230, 200});
    EXPECT_TRUE(p->isFinished());
    EXPECT_TRUE(p->isHalfFinished());
    EXPECT_FALSE(p->isDataFormed());  // only finishGraph forms a pen
    EXPECT_EQ(p->getPointCount(), 3);
}

TEST(PencilTest, EndPointIsDrawnButNotTaken) {
    auto p = ShGraph::make<ShPencil>(kCanvas, kCanvas);
    p->setWidth(4);
    touch(*p, kShTouchDown, {100, 100});
    touch(*p, kShTouchMove, {150, 100});
    touch(*p, kShTouchUp, {152, 130});
    EXPECT_EQ(p->getPointCount(), 2);
    EXPECT_EQ(CGRectGetMaxY(p->pathBounds()), 130);
    // The frame is the taken points grown by twice the width.
    EXPECT_EQ(p->getHotRect(), (CGRect{{92, 92}, {66, 16}}));
    EXPECT_EQ(p->getUpdateRect(), p->getHotRect());
    // Finished: further points are ignored.
    touch(*p, kShTouchDown, {400, 400});
    EXPECT_EQ(p->getPointCount(), 2);
}

TEST(PencilTest, FinishGraphFramesOnePointWithMargins32) {
    auto p = ShGraph::make<ShPencil>(kCanvas, kCanvas);
    EXPECT_FALSE(p->finishGraph());
    EXPECT_FALSE(p->isFinished());
    touch(*p, kShTouchDown, {100, 100});
    ASSERT_TRUE(p->finishGraph());
    EXPECT_TRUE(p->isDataFormed());
    EXPECT_EQ(p->getHotRect(), (CGRect{{68, 68}, {64, 64}}));
}

TEST(PencilTest, UpdateRectCoversTheNewestSegment) {
    auto p = ShGraph::make<ShPencil>(kCanvas, kCanvas);
    p->setWidth(20);
    touch(*p, kShTouchDown, {100, 100});
    EXPECT_EQ(p->getUpdateRect(), CGRectZero);
    CGRect clip = CGRectZero;
    p->addPointPointClipRectFrom(kShTouchMove, {110, 100}, &clip, kShFromLocal);
    // (100, 100)-(110, 100), 0 high so grown by the width to 20, then by max(40, 30).
    const CGRect segment{{60, 60}, {110, 100}};
    EXPECT_EQ(p->getUpdateRect(), segment);
    EXPECT_EQ(clip, segment);  // the union of the empty rect before and the new one
    p->showDrawerIcon(true);
    EXPECT_EQ(p->getUpdateRect(), segment);  // the icon lies inside already
    EXPECT_EQ(p->getDisIconRect(), (CGRect{{110, 100}, {30, 30}}));
    p->showDrawerIcon(false);
    touch(*p, kShTouchMove, {300, 100});
    EXPECT_EQ(p->getUpdateRect(), (CGRect{{70, 60}, {270, 100}}));
}

TEST(HighlighterTest, AnyColourGetsOpacity155) {
    std::unique_ptr<ShHighLightPen> pens[] = {ShGraph::make<ShHighLightPen>(kCanvas, kCanvas),
                                              ShGraph::make<ShHighLightBrush>(kCanvas, kCanvas)};
    for (const auto& pen : pens) {
        pen->setColor(UIColor::colorWithRedGreenBlueAlpha(1, 0.5, 0, 1));
        CGFloat r, g, b, a;
        ASSERT_TRUE(pen->getColor()->getRedGreenBlueAlpha(&r, &g, &b, &a));
        EXPECT_EQ(r, 1);
        EXPECT_EQ(g, 0.5);
        EXPECT_FLOAT_EQ(static_cast<float>(a), 155.0f / 255.0f);
    }
}

TEST(ColorBrushTest, PointsEveryHalfWidthAlongTheWay) {
    const struct {
        int width;
        double move;
        std::vector<double> xs;  // taken points after the first
    } cases[] = {
        {8, 10, {4, 8}},   {8, 4, {4}},  // exactly one spacing: the point itself
        {8, 3.9, {}},                    // under a spacing: nothing
        {9, 9, {4, 8}},                  // 9 / 2 = 4 in whole numbers
        {1, 3, {1, 2, 3}},               // a narrow brush still advances by 1
        {0, 2, {1, 2}},
    };
    for (const auto& c : cases) {
        auto brush = ShGraph::make<ShColorBrush>(kCanvas, kCanvas);
        brush->setWidth(c.width);
        touch(*brush, kShTouchDown, {0, 50});
        touch(*brush, kShTouchMove, {c.move, 50});
        std::vector<double> xs;
        for (size_t i = 1; i < brush->points().size(); ++i) xs.push_back(brush->points()[i].x);
        EXPECT_EQ(xs, c.xs) << "width " << c.width << ", move " << c.move;
    }
}

TEST(ColorBrushTest, NextMoveMeasuresFromTheLastResampledPoint) {
    auto brush = ShGraph::make<ShColorBrush>(kCanvas, kCanvas);
    brush->setWidth(8);
    touch(*brush, kShTouchDown, {0, 0});
    touch(*brush, kShTouchMove, {10, 0});  // 4, 8
    touch(*brush, kShTouchMove, {13, 0});  // 5 from 8: 12
    EXPECT_EQ(brush->points().back(), (CGPoint{12, 0}));
    EXPECT_EQ(brush->getPointCount(), 4);
}

TEST(ColorBrushTest, FarPointTakesABoundedNumberOfPoints) {
    auto brush = ShGraph::make<ShColorBrush>(kCanvas, kCanvas);
    brush->setWidth(2);
    touch(*brush, kShTouchDown, {0, 0});
    touch(*brush, kShTouchMove, {1e9, 0});
    EXPECT_EQ(brush->points().size(), 1u + ShColorBrush::kMaxPointsPerMove);
}

TEST(ColorBrushTest, StrokeWidthsAndOpacitiesFollowWidthAndColour) {
    auto brush = ShGraph::make<ShColorBrush>(kCanvas, kCanvas);
    EXPECT_FLOAT_EQ(brush->strokeWidths()[0], 3.0f);  // filled from the start
    ASSERT_NE(brush->strokeColors()[3], nullptr);
    brush->setWidth(10);
    brush->setColor(UIColor::blueColor());
    const float widths[] = {10, 8, 6, 4};
    const float alphas[] = {195 / 255.0f, 215 / 255.0f, 195 / 255.0f, 195 / 255.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(brush->strokeWidths()[i], widths[i]) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(brush->strokeColors()[i]->alpha()), alphas[i]) << i;
        EXPECT_EQ(brush->strokeColors()[i]->blue(), 1) << i;
    }
}

TEST(ColorBrushTest, LiftOffFinishesOnlyWithThreePoints) {
    auto brush = ShGraph::make<ShColorBrush>(kCanvas, kCanvas);
    brush->setWidth(8);
    touch(*brush, kShTouchDown, {0, 0});
    touch(*brush, kShTouchDown, {50, 50});  // a second begin is dropped
    touch(*brush, kShTouchMove, {4, 0});
    touch(*brush, kShTouchUp, {4, 0});
    EXPECT_EQ(brush->getPointCount(), 2);
    EXPECT_FALSE(brush->isFinished());
    touch(*brush, kShTouchMove, {8, 0});
    touch(*brush, kShTouchUp, {8, 0});
    EXPECT_TRUE(brush->isFinished());
    EXPECT_EQ(brush->getHotRect(), (CGRect{{0, 0}, {8, 0}}));
}

TEST(EraserTest, UpdateRectAroundTheFirstPointThenTheSegment) {
    auto eraser = ShGraph::make<ShEraser>(kCanvas, kCanvas);
    eraser->setWidth(10);
    eraser->setColor(UIColor::redColor());  // ignored
    EXPECT_EQ(eraser->getColor()->red(), 0);
    EXPECT_EQ(eraser->getUpdateRect(), CGRectZero);
    touch(*eraser, kShTouchDown, {100, 100});
    // Half side 10, then grown by max(20, 30).
    EXPECT_EQ(eraser->getUpdateRect(), (CGRect{{60, 60}, {80, 80}}));
    touch(*eraser, kShTouchMove, {120, 100});
    EXPECT_EQ(eraser->getUpdateRect(), (CGRect{{70, 70}, {80, 70}}));
}

class PenLabelTest : public gfx::test::GraphicsTest {};

TEST_F(PenLabelTest, OwnerNameWidensTheUpdateRectAtTheLastPoint) {
    auto p = ShGraph::make<ShPencil>(kCanvas, kCanvas);
    p->setOwnerName("Anna");
    const CGSize label = p->labelSize();
    EXPECT_GT(label.width, 20);
    EXPECT_GT(label.height, 10);
    touch(*p, kShTouchDown, {100, 100});
    touch(*p, kShTouchMove, {104, 100});
    const CGRect plain = p->getUpdateRect();
    p->showDrawerName(true);
    const CGRect named = p->getUpdateRect();
    EXPECT_EQ(CGRectGetMaxX(named), std::max(CGRectGetMaxX(plain), 104 + label.width + 5));
    EXPECT_EQ(CGRectGetMaxY(named), std::max(CGRectGetMaxY(plain), 100 + label.height + 5));
}

}  // namespace pen_family_test
