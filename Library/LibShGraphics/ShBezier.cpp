#include "Library/LibShGraphics/ShBezier.h"

namespace {
// A first drag this short or shorter drops the curve.
constexpr CGFloat kMinLength = 1;
constexpr int kStages = 4;
}  // namespace

void ShBezier::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    mptArray.assign(4, CGPointZero);
}

bool ShBezier::finishGraph() {
    if (getPointCount() <= 0) return false;
    mbFinish = mbHalfFinish = true;
    mbDataFormed = true;
    setHotDataVerticalGaps(kHotMargin, kHotMargin);
    return true;
}

void ShBezier::formGraphDataPoint(int action, CGPoint point) {
    mbSparePoint = false;
    if (action == kShTouchDown) {
        if (mnAddPoints == 0) {
            mptArray.assign(4, point);
            mnAddPoints = 1;
        }
        return;
    }
    if (action != kShTouchMove && action != kShTouchUp) return;
    switch (mnAddPoints) {
        case 1:
            mptArray[2] = mptArray[3] = point;
            break;
        case 2:
            mptArray[1] = point;
            break;
        case 3:
            mptArray[2] = point;
            break;
        default:
            break;
    }
    mbSparePoint = true;
    if (action != kShTouchUp) return;
    if (calcGapOfpointsSecondPoint(mptArray[0], mptArray[3]) > kMinLength) {
        if (mnAddPoints < kStages) ++mnAddPoints;
        if (mnAddPoints == kStages) {
            setHotDataVerticalGaps(kHotMargin, kHotMargin);
            mbDataFormed = true;
        }
    } else {
        mbFinish = mbHalfFinish = true;
    }
    mbSparePoint = false;
}

void ShBezier::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) {
    if (clip) *clip = getUpdateRect();
    if (!mbDataFormed)
        formGraphDataPoint(action, point);
    else
        editFormedGraph(action, point, from, /*wholeMoveOrigin=*/true);
    if (clip) *clip = gfx::unionIgnoringZero(*clip, getUpdateRect());
}

CGRect ShBezier::getRect() const {
    if (mptArray.empty()) return CGRectZero;
    return CGRectInset(boundsOfPoints(mptArray), -kHotMargin, -kHotMargin);
}

CGRect ShBezier::getUpdateRect() {
    if (mbDataFormed) return getRotateUpdateRect();
    return CGRectInset(getRect(), -kHotMargin, -kHotMargin);
}

void ShBezier::drawClipRect(CGContext* c, CGRect) {
    if (mnAddPoints == 0) return;
    if (mbFinish && !mbDataFormed) return;
    CGPath path = CGPathCreateMutable();
    path.moveTo(mptArray[0]);
    path.curveTo(mptArray[1], mptArray[2], mptArray[3]);
    enterNormalDrawContext(c);
    c->addPath(path);
    c->strokePath();
    if (!mbFinish && mbDataFormed && !mbHalfFinish) drawHotShape(c);
    leaveDrawContext(c);
}
