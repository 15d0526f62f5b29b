// The base's frame geometry, without drawing: hit test, rotation angle, stretch, two-finger
// scale, the modify point and the point-array guard.
#include <gtest/gtest.h>

#include <numbers>

#include "tests/LibShGraphics/FrameShape.h"

namespace {

using std::numbers::pi;

// A 100 × 100 frame at (100, 100): handles at its corners and edge centres, rotate at (150, 70).
std::unique_ptr<FrameShape> squareFrame(int canvas = 1000) {
    auto s = ShGraph::make<FrameShape>(canvas, canvas);
    s->form({{100, 100}, {200, 200}}, 0);
    return s;
}

struct HitCase {
    const char* name;
    CGPoint point;
    int from;
    int expected;
};

TEST(FrameHitTest, HandlesInTestOrderWithToleranceByOrigin) {
    const HitCase cases[] = {
        {"left-top at 20, local", {80, 100}, kShFromLocal, kShModifyLT},
        {"left-top at 20, replayed misses", {80, 100}, kShFromPacket, kShModifyNone},
        {"left-top at 10, replayed", {90, 100}, kShFromPacket, kShModifyLT},
        {"top-centre", {150, 85}, kShFromLocal, kShModifyTC},
        {"right-top", {215, 100}, kShFromLocal, kShModifyRT},
        {"left-centre", {100, 160}, kShFromLocal, kShModifyLC},
        {"right-centre", {200, 140}, kShFromPacket, kShModifyRC},
        {"left-bottom", {100, 219}, kShFromLocal, kShModifyLB},
        {"bottom-centre", {150, 210}, kShFromPacket, kShModifyBC},
        {"right-bottom", {220, 200}, kShFromLocal, kShModifyRB},
        {"rotate handle last", {150, 50}, kShFromLocal, kShModifyRotate},
        {"inside moves", {130, 170}, kShFromPacket, kShModifyMove},
        {"outside, local keeps it open", {300, 300}, kShFromLocal, kShModifyOutside},
        {"outside, replayed finishes", {300, 300}, kShFromPacket, kShModifyNone},
    };
    for (const HitCase& c : cases) {
        auto s = squareFrame();
        EXPECT_EQ(s->decideModifyTypeFrom(c.from, c.point), c.expected) << c.name;
    }
}

TEST(FrameHitTest, FirstHandleInOrderWinsOnATinyFrame) {
    auto s = ShGraph::make<FrameShape>(100, 100);
    s->form({{0, 0}, {10, 10}}, 0);
    // Equally close to the left-top (0, 0) and the top-centre (5, 0).
    EXPECT_EQ(s->decideModifyTypeFrom(kShFromLocal, {2.5, 0}), kShModifyLT);
}

TEST(FrameHitTest, RotatedFrameIsHitWhereItShows) {
    auto s = squareFrame();
    s->setAngle(static_cast<float>(pi / 2));  // a quarter turn clockwise about (150, 150)
    // The left-top handle now shows at the right-top corner.
    EXPECT_EQ(s->decideModifyTypeFrom(kShFromPacket, {200, 100}), kShModifyLT);
    s->setModifyType(kShModifyLT);
    const CGPoint sent = s->getModifyPoint();
    EXPECT_NEAR(sent.x, 200, 1e-4);  // the angle is a float
    EXPECT_NEAR(sent.y, 100, 1e-4);
    s->setModifyType(kShModifyMove);
    EXPECT_EQ(s->getModifyPoint(), CGPointZero);
}

TEST(FrameRotateTest, AngleIsClockwiseFromUp) {
    const struct {
        const char* name;
        CGPoint point;
        double expected;
    } cases[] = {
        {"right", {150, 100}, pi / 2},           {"below", {100, 150}, pi},
        {"left", {50, 100}, 3 * pi / 2},         {"above", {100, 50}, 0},
        {"below right", {110, 110}, 3 * pi / 4}, {"above left", {90, 90}, 7 * pi / 4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ShGraph::calcRotateAngleRotateCenter(c.point, {100, 100}), c.expected, 1e-6)
            << c.name;
}

TEST(FrameRotateTest, DraggingTheRotateHandleTurnsTheShape) {
    auto s = squareFrame();
    s->setModifyType(kShModifyRotate);
    s->modifyGraphModifyType(kShModifyRotate, {250, 150});  // right of the centre
    EXPECT_NEAR(s->getRotateAngle(), pi / 2, 1e-6);
}

TEST(FrameStretchTest, EachHandleMovesItsSidesAndKeeps15Points) {
    const struct {
        int type;
        CGPoint to;
        CGRect expected;
    } cases[] = {
        {kShModifyLT, {80, 90}, {{80, 90}, {120, 110}}},
        {kShModifyTC, {999, 60}, {{100, 60}, {100, 140}}},
        {kShModifyRT, {230, 70}, {{100, 70}, {130, 130}}},
        {kShModifyLC, {90, 999}, {{90, 100}, {110, 100}}},
        {kShModifyRC, {50, 0}, {{100, 100}, {15, 100}}},  // past the left edge: 15 wide
        {kShModifyLB, {60, 250}, {{60, 100}, {140, 150}}},
        {kShModifyBC, {0, 240}, {{100, 100}, {100, 140}}},
        {kShModifyRB, {260, 230}, {{100, 100}, {160, 130}}},
        {kShModifyLT, {300, 300}, {{185, 185}, {15, 15}}},  // past the far corner
        {kShModifyBC, {0, 50}, {{100, 100}, {100, 15}}},
    };
    for (const auto& c : cases) {
        auto s = squareFrame();
        s->setModifyType(c.type);
        s->modifyGraphModifyType(c.type, c.to);
        EXPECT_EQ(s->getHotRect(), c.expected) << "modify type " << c.type;
        EXPECT_EQ(s->hotPoints().mptRotate.y, c.expected.origin.y - 30) << c.type;
    }
}

TEST(FrameStretchTest, PointsScaleAboutTheOppositeHandle) {
    auto s = squareFrame();
    s->setModifyType(kShModifyRB);
    s->modifyGraphModifyType(kShModifyRB, {300, 250});
    ASSERT_EQ(s->points().size(), 2u);
    EXPECT_EQ(s->points()[0], (CGPoint{100, 100}));  // the control point stays
    EXPECT_EQ(s->points()[1], (CGPoint{300, 250}));
}

TEST(FrameStretchTest, FlatFrameStretchesWithoutDividingByZero) {
    auto s = ShGraph::make<FrameShape>(1000, 1000);
    s->form({{100, 100}, {200, 100}}, 0);  // no height
    s->setModifyType(kShModifyBC);
    s->modifyGraphModifyType(kShModifyBC, {150, 160});
    EXPECT_EQ(s->getHotRect(), (CGRect{{100, 100}, {100, 60}}));
    EXPECT_EQ(s->points()[1], (CGPoint{200, 100}));
}

TEST(FrameAdjustTest, RotatedStretchRecentresWhereTheShapeShows) {
    auto s = squareFrame();
    const float angle = static_cast<float>(pi / 2);
    s->setAngle(angle);
    s->setModifyType(kShModifyRB);
    // Drag the (unrotated) right-bottom corner out to (300, 240): the centre stays put.
    CGPoint handle{300, 240};
    s->transformPoint(&handle);
    s->modifyGraphModifyType(kShModifyRB, handle);
    ASSERT_NEAR(s->getHotRect().size.width, 200, 1e-3);  // the angle is a float
    ASSERT_NEAR(s->getHotRect().size.height, 140, 1e-3);
    ASSERT_EQ(s->getCenter(), (CGPoint{150, 150}));
    // Where the new frame's middle shows on screen before re-centring.
    CGPoint shown{200, 170};
    s->transformPoint(&shown);
    s->adjustGraph(angle);
    EXPECT_EQ(s->getCenter(),
              (CGPoint{CGRectGetMidX(s->getHotRect()), CGRectGetMidY(s->getHotRect())}));
    EXPECT_NEAR(s->getCenter().x, shown.x, 1);
    EXPECT_NEAR(s->getCenter().y, shown.y, 1);
}

TEST(FrameMoveTest, MoveShiftsPointsFrameAndHandlesByWholeSteps) {
    auto s = squareFrame();
    s->modifyGraphModifyType(kShModifyMove, {0, 0});  // sets the origin only after moving by 0
    s->modifyGraphModifyType(kShModifyMove, {10.7, -5.2});
    EXPECT_EQ(s->getHotRect(), (CGRect{{110, 95}, {100, 100}}));
    EXPECT_EQ(s->points()[0], (CGPoint{110, 95}));
    EXPECT_EQ(s->getCenter(), (CGPoint{160, 145}));
    EXPECT_EQ(s->hotPoints().mptRotate, (CGPoint{160, 65}));
}

TEST(FrameScaleTest, TwoFingerStepsRefusedBelow16OrAtTwiceTheCanvas) {
    // A 20 × 20 frame on a 100 × 100 canvas, the fingers 40 apart at the first move.
    const struct {
        const char* name;
        double secondGap;
        CGSize expected;
    } cases[] = {
        {"half size is refused", 20, {20, 20}},
        {"grows by half", 60, {30, 30}},
        {"twice the canvas is refused", 400, {20, 20}},
        {"just under twice the canvas", 398, {198, 198}},
    };
    for (const auto& c : cases) {
        auto s = ShGraph::make<FrameShape>(100, 100);
        s->form({{0, 0}, {20, 20}}, 0);
        s->setModifyType(kShModifyOutside);
        CGRect clip;
        s->addTwoPointsFirstPointSecondPointClipRect(kShTwoFingersDown, {0, 0}, {40, 0}, &clip);
        EXPECT_EQ(s->getModifyType(), kShModifyScale) << c.name;
        s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {40, 0}, &clip);
        EXPECT_TRUE(s->isStartMultiScaleState()) << c.name;
        s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {c.secondGap, 0}, &clip);
        EXPECT_EQ(s->getHotRect().size, c.expected) << c.name;
        EXPECT_EQ(s->getOriginHotLTpoint(), CGPointZero) << c.name;
    }
}

TEST(FrameScaleTest, RefusedStepMeasuresTheNextFromTheLastAcceptedGap) {
    auto s = ShGraph::make<FrameShape>(100, 100);
    s->form({{0, 0}, {20, 20}}, 0);
    s->setModifyType(kShModifyMove);
    CGRect clip;
    s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {40, 0}, &clip);
    s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {20, 0}, &clip);  // refused
    s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {80, 0}, &clip);  // × 2
    EXPECT_EQ(s->getHotRect(), (CGRect{{-10, -10}, {40, 40}}));
}

TEST(FrameScaleTest, OnlyAMoveOrOutsideTouchStartsScaling) {
    auto s = squareFrame();
    s->setModifyType(kShModifyRotate);
    CGRect clip;
    s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {40, 0}, &clip);
    EXPECT_EQ(s->getModifyType(), kShModifyRotate);
    EXPECT_FALSE(s->isStartMultiScaleState());
}

TEST(FrameScaleTest, FingersStartingOnOneSpotNeverDivideByZero) {
    auto s = squareFrame();
    s->setModifyType(kShModifyMove);
    CGRect clip;
    s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {5, 5}, {5, 5}, &clip);
    s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {30, 0}, &clip);
    EXPECT_EQ(s->getHotRect(), (CGRect{{100, 100}, {100, 100}}));
    s->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {60, 0}, &clip);
    EXPECT_EQ(s->getHotRect().size, (CGSize{200, 200}));
}

TEST(FrameUpdateRectTest, RotatedFrameStaysInsideItsUpdateSquare) {
    auto s = squareFrame();
    s->setWidth(3);
    // W = H = 108: r = max(max(152.7, 142) / 2, 54 + 40) = 94; grown by 10 on every side.
    const CGRect r = s->getRotateUpdateRect();
    EXPECT_NEAR(r.size.width, 2 * 94 + 20, 1e-9);
    EXPECT_NEAR(CGRectGetMidX(r), 150, 1e-9);
    EXPECT_NEAR(CGRectGetMidY(r), 150, 1e-9);
}

TEST(FrameLeftBottomTest, CornerOfTheRotatedFrame) {
    auto s = squareFrame();
    EXPECT_EQ(s->getLeftBottomBorder(), (CGPoint{100, 200}));
    s->setAngle(static_cast<float>(pi / 4));
    const CGPoint p = s->getLeftBottomBorder();
    EXPECT_NEAR(p.x, 150 - 50 * std::numbers::sqrt2, 1e-4);
    EXPECT_NEAR(p.y, 150 + 50 * std::numbers::sqrt2, 1e-4);
}

TEST(FramePointArrayTest, OutOfRangeIndexGivesTheZeroPoint) {
    const std::vector<CGPoint> points{{1, 2}, {3, 4}};
    EXPECT_EQ(ShGraph::getPointFromArrayIndex(&points, 1), (CGPoint{3, 4}));
    EXPECT_EQ(ShGraph::getPointFromArrayIndex(&points, 2), CGPointZero);
    EXPECT_EQ(ShGraph::getPointFromArrayIndex(&points, -1), CGPointZero);
    EXPECT_EQ(ShGraph::getPointFromArrayIndex(nullptr, 0), CGPointZero);
}

TEST(FrameConversionTest, HugeOrInvalidCoordinatesClampInsteadOfOverflowing) {
    EXPECT_EQ(shg::toInt(-2.7), -2);
    EXPECT_EQ(shg::toInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(shg::toInt(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(shg::toInt(std::nan("")), 0);
}

}  // namespace
