// Path building and queries, and UIBezierPath drawing into the current context.
#include <numbers>

#include "Platform/Graphics/testing/GraphicsTest.h"

namespace {

using gfx::test::GraphicsTest;
using gfx::test::rgba;

class PathTest : public GraphicsTest {};

TEST_F(PathTest, ContainmentFollowsTheFillRule) {
    CGPath p = CGPathCreateMutable();
    CGPathAddRect(p, nullptr, CGRectMake(0, 0, 10, 10));
    CGPathAddRect(p, nullptr, CGRectMake(2, 2, 4, 4));
    EXPECT_TRUE(CGPathContainsPoint(p, nullptr, {3, 3}, false));
    EXPECT_FALSE(CGPathContainsPoint(p, nullptr, {3, 3}, true));
    const CGAffineTransform shift = CGAffineTransformMakeTranslation(100, 0);
    EXPECT_TRUE(CGPathContainsPoint(p, &shift, {108, 1}, false));
    EXPECT_EQ(CGPathGetBoundingBox(p), CGRectMake(0, 0, 10, 10));
    EXPECT_TRUE(CGRectIsNull(CGPathGetBoundingBox(CGPathCreateMutable())));
}

TEST_F(PathTest, RoundedRectHasEllipticalCorners) {
    CGPath p;
    CGPathAddRoundedRect(p, nullptr, CGRectMake(0, 0, 100, 50), 20, 10);  // int(0.2w) × int(0.2h)
    EXPECT_FALSE(p.containsPoint({1, 1}));
    EXPECT_TRUE(p.containsPoint({10, 5}));
    EXPECT_TRUE(p.containsPoint({50, 1}));
    EXPECT_FALSE(p.containsPoint({99, 49}));
}

TEST_F(PathTest, TangentArcRoundsTheCorner) {
    CGPath p;
    p.moveTo({0, 0});
    p.arcToPoint({10, 0}, {10, 10}, 5);
    EXPECT_NEAR(p.currentPoint().x, 10, 1e-6);  // ends where the arc meets the second leg
    EXPECT_NEAR(p.currentPoint().y, 5, 1e-6);
    CGPath straight;
    straight.moveTo({0, 0});
    straight.arcToPoint({10, 0}, {20, 0}, 5);  // collinear: a line to the corner
    EXPECT_EQ(straight.currentPoint(), CGPointMake(10, 0));
}

TEST_F(PathTest, BezierPathStrokesAndFillsIntoTheCurrentContext) {
    auto c = canvas(30, 30);
    c->setShouldAntialias(false);
    UIGraphicsPushContext(c.get());
    auto oval = UIBezierPath::bezierPathWithRoundedRectCornerRadius(CGRectMake(5, 5, 20, 20), 4);
    c->setFillColorWithColor(UIColor::redColor().get());
    oval->fill();
    auto line = UIBezierPath::bezierPath();
    line->moveToPoint({0, 28});
    line->addLineToPoint({30, 28});
    line->setLineWidth(2);
    c->setStrokeColorWithColor(UIColor::blueColor().get());
    line->stroke();
    UIGraphicsPopContext();
    EXPECT_EQ(pixel(c.get(), 15, 15), rgba(255, 0, 0));
    EXPECT_EQ(pixel(c.get(), 5, 5), rgba(255, 255, 255));  // the rounded corner
    EXPECT_EQ(pixel(c.get(), 15, 28), rgba(0, 0, 255));
    EXPECT_EQ(c->getCTM(), CGAffineTransformIdentity);
    EXPECT_TRUE(oval->containsPoint({15, 6}));
    auto arc = UIBezierPath::bezierPathWithArcCenterRadiusStartAngleEndAngleClockwise(
        {0, 0}, 10, 0, std::numbers::pi, true);
    EXPECT_NEAR(arc->bounds().size.height, 10, 0.5);  // the lower half on screen
    EXPECT_GE(arc->bounds().origin.y, -0.01);
}

TEST_F(PathTest, UnionIgnoringZeroKeepsTheOtherRectangle) {
    const CGRect r = CGRectMake(5, 5, 10, 10);
    EXPECT_EQ(gfx::unionIgnoringZero(CGRectZero, r), r);
    EXPECT_EQ(gfx::unionIgnoringZero(r, CGRectZero), r);
    EXPECT_EQ(gfx::unionIgnoringZero(r, CGRectMake(20, 20, 1, 1)), CGRectMake(5, 5, 16, 16));
}

}  // namespace
