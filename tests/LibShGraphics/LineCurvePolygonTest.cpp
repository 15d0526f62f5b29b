// Line, curve and polygon: construction from touches, the line's own handles and hit test,
// and the edit protocol of formed shapes. No drawing.
#include <gtest/gtest.h>

#include "Library/LibShGraphics/ShBezier.h"
#include "Library/LibShGraphics/ShLine.h"
#include "Library/LibShGraphics/ShPolygon.h"

namespace {

constexpr int kCanvas = 1000;

template <class T>
void touch(T& shape, int action, CGPoint p, int from = kShFromLocal) {
    CGRect clip = CGRectZero;
    shape.addPointPointClipRectFrom(action, p, &clip, from);
}

std::unique_ptr<ShLine> line(CGPoint from, CGPoint to, int width = 3) {
    auto l = ShGraph::make<ShLine>(kCanvas, kCanvas);
    l->setWidth(width);
    touch(*l, kShTouchDown, from);
    touch(*l, kShTouchMove, to);
    touch(*l, kShTouchUp, to);
    return l;
}

TEST(LineTest, RadiiFollowTheWidth) {
    const struct {
        int width, hot, draw;
    } cases[] = {{3, 5, 8}, {6, 6, 8}, {7, 7, 8}, {9, 7, 9}, {12, 7, 15}};
    for (const auto& c : cases) {
        auto l = ShGraph::make<ShLine>(kCanvas, kCanvas);
        l->setWidth(c.width);
        EXPECT_EQ(l->hotRadius(), c.hot) << "width " << c.width;
        EXPECT_EQ(l->drawRadius(), c.draw) << "width " << c.width;
    }
}

TEST(LineTest, DragOfOneOrLessIsDroppedLongerIsFormed) {
    auto shortLine = line({10, 10}, {11, 10});
    EXPECT_TRUE(shortLine->isFinished());
    EXPECT_FALSE(shortLine->isDataFormed());
    auto longer = line({10, 10}, {11.5, 10});
    EXPECT_FALSE(longer->isFinished());
    EXPECT_TRUE(longer->isDataFormed());
    EXPECT_EQ(longer->getPointCount(), 2);
}

TEST(LineTest, HitTestByEndsThenSegmentThenOutside) {
    const struct {
        const char* name;
        int width;
        CGPoint q;
        int from;
        int expected;
    } cases[] = {
        // Short line (0, 0)-(50, 0): 30 from p0 and 20 from p1.
        {"local grabs p1 within 25", 3, {50, 20}, kShFromLocal, kShModifyRB},
        {"replayed misses p1 with radius 7", 9, {50, 20}, kShFromPacket, kShModifyNone},
        {"local grabs p0 first", 3, {0, 0}, kShFromLocal, kShModifyLT},
    };
    for (const auto& c : cases) {
        auto l = line({0, 0}, {50, 0}, c.width);
        EXPECT_EQ(l->decideModifyTypeFrom(c.from, c.q), c.expected) << c.name;
    }
    const struct {
        const char* name;
        int width;
        double off;
        int from;
        int expected;
    } alongCases[] = {
        {"local 15 off the middle moves", 3, 15, kShFromLocal, kShModifyMove},
        {"local 21 off stays open", 3, 21, kShFromLocal, kShModifyOutside},
        {"replayed 21 off finishes", 3, 21, kShFromPacket, kShModifyNone},
        {"replayed within 3 of a width-4 line", 4, 3, kShFromPacket, kShModifyMove},
        {"replayed 4 off a width-4 line", 4, 4, kShFromPacket, kShModifyNone},
        {"replayed within 6 of a width-12 line", 12, 6, kShFromPacket, kShModifyMove},
    };
    for (const auto& c : alongCases) {
        auto l = line({0, 100}, {300, 100}, c.width);
        EXPECT_EQ(l->decideModifyTypeFrom(c.from, {150, 100 + c.off}), c.expected) << c.name;
    }
}

TEST(LineTest, CoincidentEndsAreNeverHitAlongTheSegment) {
    auto l = ShGraph::make<ShLine>(kCanvas, kCanvas);
    EXPECT_FALSE(l->isPointAroundLineSecondThirdBFromSelf(kShFromLocal, {5, 5}, {5, 5}, {5, 6}));
}

TEST(LineTest, LocalGrabIsBroughtOntoTheSegmentBeforeMoving) {
    auto l = line({0, 100}, {300, 100});
    touch(*l, kShTouchDown, {150, 115});
    EXPECT_EQ(l->getModifyType(), kShModifyMove);
    EXPECT_EQ(l->grabPoint(), (CGPoint{150, 100}));
    EXPECT_EQ(l->getModifyPoint(), (CGPoint{150, 100}));
    touch(*l, kShTouchMove, {160, 115});
    EXPECT_TRUE(l->isSparePoint());
    EXPECT_EQ(l->points()[0], (CGPoint{10, 115}));
    EXPECT_EQ(l->points()[1], (CGPoint{310, 115}));
    touch(*l, kShTouchUp, {160, 115});
    EXPECT_EQ(l->getModifyType(), kShModifyNone);
    EXPECT_FALSE(l->isFinished());
}

TEST(LineTest, DraggingAnEndMovesOnlyThatEnd) {
    auto l = line({0, 100}, {300, 100});
    touch(*l, kShTouchDown, {300, 110});
    EXPECT_EQ(l->getModifyPoint(), (CGPoint{300, 100}));
    touch(*l, kShTouchMove, {250, 40});
    EXPECT_EQ(l->points()[0], (CGPoint{0, 100}));
    EXPECT_EQ(l->points()[1], (CGPoint{250, 40}));
    EXPECT_EQ(l->getLeftBottomBorder(), (CGPoint{0, 100}));
}

TEST(LineTest, ReplayedTouchOutsideFinishesAndTwoFingersAreIgnored) {
    auto l = line({0, 100}, {300, 100});
    CGRect clip;
    l->addTwoPointsFirstPointSecondPointClipRect(kShTouchMove, {0, 0}, {50, 50}, &clip);
    EXPECT_EQ(l->points()[1], (CGPoint{300, 100}));
    touch(*l, kShTouchDown, {150, 200}, kShFromPacket);
    EXPECT_TRUE(l->isFinished());
    EXPECT_TRUE(l->isHalfFinished());
}

TEST(LineTest, UpdateRectCoversTheSegmentAndItsHandles) {
    auto l = ShGraph::make<ShLine>(kCanvas, kCanvas);
    l->setWidth(5);
    touch(*l, kShTouchDown, {100, 100});
    EXPECT_EQ(l->getUpdateRect(), CGRectZero);
    touch(*l, kShTouchMove, {200, 150});  // dragging: grown by max(15, 10)
    EXPECT_EQ(l->getUpdateRect(), (CGRect{{85, 85}, {130, 80}}));
    touch(*l, kShTouchUp, {200, 150});  // formed: grown by radius 5 + 10
    EXPECT_EQ(l->getUpdateRect(), (CGRect{{85, 85}, {130, 80}}));
    l->showDrawerIcon(true);
    EXPECT_EQ(l->getUpdateRect(), (CGRect{{85, 85}, {145, 95}}));
}

TEST(BezierTest, ThreeDragsSetEndsThenEachControlPoint) {
    auto b = ShGraph::make<ShBezier>(kCanvas, kCanvas);
    touch(*b, kShTouchDown, {10, 100});
    EXPECT_EQ(b->points(), (std::vector<CGPoint>(4, {10, 100})));
    touch(*b, kShTouchMove, {100, 100});
    EXPECT_TRUE(b->isSparePoint());
    touch(*b, kShTouchUp, {200, 100});
    EXPECT_FALSE(b->isSparePoint());
    EXPECT_EQ(b->getPointCount(), 2);
    EXPECT_EQ(b->points()[2], (CGPoint{200, 100}));
    EXPECT_EQ(b->points()[3], (CGPoint{200, 100}));

    touch(*b, kShTouchDown, {999, 999});  // a later begin changes nothing
    touch(*b, kShTouchUp, {50, 20});
    EXPECT_EQ(b->points()[1], (CGPoint{50, 20}));
    EXPECT_FALSE(b->isDataFormed());

    touch(*b, kShTouchDown, {0, 0});
    touch(*b, kShTouchUp, {150, 180});
    EXPECT_EQ(b->points(), (std::vector<CGPoint>{{10, 100}, {50, 20}, {150, 180}, {200, 100}}));
    EXPECT_TRUE(b->isDataFormed());
    EXPECT_EQ(b->getPointCount(), 4);
    EXPECT_EQ(b->getHotRect(), (CGRect{{0, 10}, {210, 180}}));
}

TEST(BezierTest, FourthDragEditsThroughTheFrame) {
    auto b = ShGraph::make<ShBezier>(kCanvas, kCanvas);
    for (const auto& [down, up] : {std::pair<CGPoint, CGPoint>{{10, 100}, {200, 100}},
                                   {{0, 0}, {50, 20}},
                                   {{0, 0}, {150, 180}}}) {
        touch(*b, kShTouchDown, down);
        touch(*b, kShTouchUp, up);
    }
    ASSERT_TRUE(b->isDataFormed());
    touch(*b, kShTouchDown, {100.6, 100.6});  // inside: a move from the whole-number origin
    EXPECT_EQ(b->getModifyType(), kShModifyMove);
    touch(*b, kShTouchMove, {110.9, 90});
    EXPECT_FALSE(b->isSparePoint());
    EXPECT_EQ(b->points()[0], (CGPoint{20, 90}));
    EXPECT_EQ(b->getHotRect(), (CGRect{{10, 0}, {210, 180}}));
    touch(*b, kShTouchUp, {110.9, 90});
    EXPECT_EQ(b->getModifyType(), kShModifyMove);
    touch(*b, kShTouchDown, {900, 900}, kShFromPacket);
    EXPECT_TRUE(b->isFinished());
}

TEST(BezierTest, GrabAfterAStretchTurnsAboutTheNewMiddle) {
    auto b = ShGraph::make<ShBezier>(kCanvas, kCanvas);
    for (const auto& [down, up] : {std::pair<CGPoint, CGPoint>{{10, 100}, {200, 100}},
                                   {{0, 0}, {50, 20}},
                                   {{0, 0}, {150, 180}}}) {
        touch(*b, kShTouchDown, down);
        touch(*b, kShTouchUp, up);
    }
    const CGPoint centre = b->getCenter();
    touch(*b, kShTouchDown, {210, 190});  // the right-bottom handle
    ASSERT_EQ(b->getModifyType(), kShModifyRB);
    EXPECT_TRUE(b->getModifyPoint() == (CGPoint{210, 190}));
    touch(*b, kShTouchMove, {310, 290});
    EXPECT_TRUE(b->isSparePoint());
    EXPECT_EQ(b->getCenter(), centre);
    touch(*b, kShTouchDown, {100, 100});  // inside: re-centred before moving
    EXPECT_EQ(b->getModifyType(), kShModifyMove);
    EXPECT_EQ(b->getCenter(), (CGPoint{155, 150}));
}

TEST(BezierTest, FirstDragOfOneOrLessDropsTheCurve) {
    auto b = ShGraph::make<ShBezier>(kCanvas, kCanvas);
    touch(*b, kShTouchDown, {10, 10});
    touch(*b, kShTouchUp, {11, 10});
    EXPECT_TRUE(b->isFinished());
    EXPECT_FALSE(b->isDataFormed());
}

TEST(BezierTest, FinishInStageTwoFormsWithTheControlPointStillAtTheStart) {
    auto b = ShGraph::make<ShBezier>(kCanvas, kCanvas);
    EXPECT_FALSE(b->finishGraph());
    touch(*b, kShTouchDown, {10, 10});
    touch(*b, kShTouchUp, {100, 10});
    ASSERT_TRUE(b->finishGraph());
    EXPECT_TRUE(b->isDataFormed());
    EXPECT_EQ(b->points()[1], (CGPoint{10, 10}));
    EXPECT_EQ(b->getHotRect(), (CGRect{{0, 0}, {110, 20}}));
}

TEST(PolygonTest, LiftOffNearTheFirstCornerClosesIt) {
    const struct {
        const char* name;
        double firstLift;
        bool closed;
        int corners;
    } cases[] = {
        {"25 right closes at once", 25, true, 1},
        {"40 right fixes a corner", 40, false, 2},
    };
    for (const auto& c : cases) {
        auto p = ShGraph::make<ShPolygon>(kCanvas, kCanvas);
        touch(*p, kShTouchDown, {100, 100});
        touch(*p, kShTouchMove, {100 + c.firstLift / 2, 100});
        EXPECT_TRUE(p->isSparePoint()) << c.name;
        touch(*p, kShTouchUp, {100 + c.firstLift, 100});
        EXPECT_EQ(p->isDataFormed(), c.closed) << c.name;
        EXPECT_EQ(p->getPointCount(), c.corners) << c.name;
    }
}

TEST(PolygonTest, ClosedPolygonsFrameHoldsTheMovingEndPoint) {
    auto p = ShGraph::make<ShPolygon>(kCanvas, kCanvas);
    for (const auto& [down, up] : {std::pair<CGPoint, CGPoint>{{100, 100}, {200, 100}},
                                   {{200, 100}, {150, 200}},
                                   {{150, 200}, {80, 75}}}) {
        touch(*p, kShTouchDown, down);
        touch(*p, kShTouchMove, up);
        touch(*p, kShTouchUp, up);
    }
    ASSERT_TRUE(p->isDataFormed());
    EXPECT_EQ(p->getPointCount(), 3);
    EXPECT_EQ(p->points().back(), (CGPoint{80, 75}));
    EXPECT_EQ(p->getHotRect(), (CGRect{{70, 65}, {140, 145}}));
}

TEST(PolygonTest, ClosingRequestClosesAtTheNextLiftOff) {
    auto p = ShGraph::make<ShPolygon>(kCanvas, kCanvas);
    touch(*p, kShTouchDown, {100, 100});
    touch(*p, kShTouchClose, {0, 0});  // one corner: too early
    EXPECT_FALSE(p->closingRequested());
    touch(*p, kShTouchUp, {300, 100});
    touch(*p, kShTouchDown, {300, 100});
    touch(*p, kShTouchClose, {0, 0}, kShFromPacket);
    EXPECT_TRUE(p->closingRequested());
    touch(*p, kShTouchUp, {300, 300});
    EXPECT_TRUE(p->isDataFormed());
    EXPECT_EQ(p->getPointCount(), 2);
}

TEST(PolygonTest, FinishedPolygonIgnoresTouches) {
    auto p = ShGraph::make<ShPolygon>(kCanvas, kCanvas);
    touch(*p, kShTouchDown, {100, 100});
    touch(*p, kShTouchUp, {300, 100});
    ASSERT_TRUE(p->finishGraph());
    EXPECT_FALSE(p->isDataFormed());  // finished open: drawn as the polyline
    CGRect clip{{1, 2}, {3, 4}};
    p->addPointPointClipRectFrom(kShTouchDown, {500, 500}, &clip, kShFromLocal);
    EXPECT_EQ(clip, (CGRect{{1, 2}, {3, 4}}));
    EXPECT_EQ(p->points().size(), 3u);  // two corners and the moving end
}

TEST(PolygonTest, FormedPolygonMovesKeepingFractionalOrigin) {
    auto p = ShGraph::make<ShPolygon>(kCanvas, kCanvas);
    touch(*p, kShTouchDown, {100, 100});
    touch(*p, kShTouchUp, {300, 100});
    touch(*p, kShTouchDown, {300, 100});
    touch(*p, kShTouchUp, {200, 250});
    touch(*p, kShTouchDown, {200, 250});
    touch(*p, kShTouchUp, {110, 105});
    ASSERT_TRUE(p->isDataFormed());
    touch(*p, kShTouchDown, {200.6, 150});
    EXPECT_EQ(p->getModifyType(), kShModifyMove);
    touch(*p, kShTouchMove, {210.5, 150});  // int(9.9) = 9
    EXPECT_EQ(p->points()[0], (CGPoint{109, 100}));
}

}  // namespace
