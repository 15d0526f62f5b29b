// Stroked arcs leave ink only in the arc's own band (and on the join from a current point).
#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/Graphics/testing/GraphicsTest.h"

namespace arc_stroke_test {

using gfx::test::GraphicsTest;
using gfx::test::rgba;

constexpr uint32_t kWhite = rgba(255, 255, 255);
constexpr double kPi = std::numbers::pi;
constexpr int kSide = 100;
constexpr CGPoint kCentre{50, 50};
constexpr CGFloat kRadius = 30;
constexpr CGFloat kWidth = 4;
// Rasterising slack around the ideal band, in pixels.
constexpr double kSlack = 1.5;

double radians(double degrees) { return degrees * kPi / 180; }

struct ArcCase {
    std::string name;
    double from, to;  // degrees, as passed
    bool clockwise;
    std::optional<CGPoint> current;  // a point the path already stands on
    // What must be inked: from `spanFrom` clockwise on screen over `spanLength` degrees.
    double spanFrom, spanLength;
};

const ArcCase kCases[] = {
    {"LowerLeftToTop", 178, 270, true, std::nullopt, 178, 92},
    {"LowerLeftToTopTheLongWay", 178, 270, false, std::nullopt, 270, 268},
    {"FirstQuadrant", 0, 90, true, std::nullopt, 0, 90},
    {"SecondQuadrant", 90, 180, true, std::nullopt, 90, 90},
    {"ThirdQuadrantBackwards", 270, 180, false, std::nullopt, 180, 90},
    {"FourthQuadrant", 270, 360, true, std::nullopt, 270, 90},
    {"EndBeforeStartWraps", 90, 0, true, std::nullopt, 90, 270},
    {"WrapPast360", 350, 370, true, std::nullopt, 350, 20},
    {"WrapPast360Backwards", 10, -10, false, std::nullopt, 350, 20},
    {"NegativeAngles", -90, -10, true, std::nullopt, 270, 80},
    {"FullRingFromTop", -90, 270, true, std::nullopt, 0, 360},
    {"MoreThanARing", 0, 800, true, std::nullopt, 0, 360},
    {"JoinedFromCurrentPoint", 178, 270, true, CGPoint{90, 90}, 178, 92},
    {"JoinedBackwards", 0, 90, false, CGPoint{10, 90}, 90, 270},
    {"CurrentPointOnTheStart", 180, 270, true, CGPoint{20, 50}, 180, 90},
};

void PrintTo(const ArcCase& arc, std::ostream* os) { *os << arc.name; }

CGPoint onCircle(double degrees) {
    return {kCentre.x + kRadius * std::cos(radians(degrees)),
            kCentre.y + kRadius * std::sin(radians(degrees))};
}

double distanceToSegment(CGPoint p, CGPoint a, CGPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool inArcBand(const ArcCase& arc, CGPoint p) {
    const double dx = p.x - kCentre.x, dy = p.y - kCentre.y;
    const double d = std::hypot(dx, dy);
    if (std::fabs(d - kRadius) > kWidth / 2 + kSlack) return false;
    const double tolerance = (kWidth / 2 + kSlack) / kRadius;
    const double along = std::fmod(std::atan2(dy, dx) - radians(arc.spanFrom) + 4 * kPi, 2 * kPi);
    return along <= radians(arc.spanLength) + tolerance || along >= 2 * kPi - tolerance;
}

bool inJoin(const ArcCase& arc, CGPoint p) {
    return arc.current &&
           distanceToSegment(p, *arc.current, onCircle(arc.from)) <= kWidth / 2 + kSlack;
}

class ArcStrokeTest : public GraphicsTest, public ::testing::WithParamInterface<ArcCase> {
protected:
    // Every inked pixel lies in the band or on the join; the span's middle and a real join's
    // middle are inked.
    void expectInkOnlyOnTheArc(CGContext* c, const ArcCase& arc) {
        int strays = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const CGPoint p{x + 0.5, y + 0.5};
                if (pixel(c, x, y) == kWhite || inArcBand(arc, p) || inJoin(arc, p)) continue;
                if (++strays <= 5) ADD_FAILURE() << "stray ink at " << x << "," << y;
            }
        }
        EXPECT_EQ(strays, 0);
        const CGPoint middle = onCircle(arc.spanFrom + arc.spanLength / 2);
        EXPECT_NE(pixel(c, std::lround(middle.x - 0.5), std::lround(middle.y - 0.5)), kWhite);
        const CGPoint start = onCircle(arc.from);
        if (arc.current &&
            std::hypot(arc.current->x - start.x, arc.current->y - start.y) > kWidth) {
            const CGPoint half{(arc.current->x + start.x) / 2, (arc.current->y + start.y) / 2};
            EXPECT_NE(pixel(c, std::lround(half.x - 0.5), std::lround(half.y - 0.5)), kWhite);
        }
    }

    static fnd::Ref<CGContext> blackPen() {
        auto c = canvas(kSide, kSide);
        c->setShouldAntialias(false);
        c->setStrokeColorWithColor(UIColor::blackColor().get());
        c->setLineWidth(kWidth);
        return c;
    }
};

TEST_P(ArcStrokeTest, ContextArcStaysInItsBand) {
    const ArcCase& arc = GetParam();
    auto c = blackPen();
    c->beginPath();
    if (arc.current) c->moveToPoint(arc.current->x, arc.current->y);
    c->addArc(kCentre.x, kCentre.y, kRadius, radians(arc.from), radians(arc.to), arc.clockwise);
    c->strokePath();
    expectInkOnlyOnTheArc(c.get(), arc);
}

TEST_P(ArcStrokeTest, PathArcStaysInItsBand) {
    const ArcCase& arc = GetParam();
    CGPath path = CGPathCreateMutable();
    if (arc.current) CGPathMoveToPoint(path, nullptr, arc.current->x, arc.current->y);
    CGPathAddArc(path, nullptr, kCentre.x, kCentre.y, kRadius, radians(arc.from), radians(arc.to),
                 arc.clockwise);
    auto c = blackPen();
    c->beginPath();
    c->addPath(path);
    c->strokePath();
    expectInkOnlyOnTheArc(c.get(), arc);
}

INSTANTIATE_TEST_SUITE_P(Arcs, ArcStrokeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace arc_stroke_test
