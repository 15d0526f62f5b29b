#include "Library/LibShGraphics/ShPolygon.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDragMargin = 10;
constexpr CGFloat kIconSide = 30;
}  // namespace

void ShPolygon::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    nSensitive = kSensitive;
    mRcSensitive = CGRectZero;
    resetPath();
}

bool ShPolygon::finishGraph() {
    if (getPointCount() <= 0) return false;
    mbFinish = mbHalfFinish = true;
    setHotDataVerticalGaps(kHotMargin, kHotMargin);
    return true;
}

void ShPolygon::formGraphDataPoint(int action, CGPoint point) {
    mbSparePoint = false;
    const size_t n = static_cast<size_t>(mnAddPoints);
    const auto form = [this] {
        mbDataFormed = true;
        setHotDataVerticalGaps(kHotMargin, kHotMargin);
    };
    switch (action) {
        case kShTouchDown:
            if (n == 0) {
                mptArray.assign(2, point);
                mnAddPoints = 1;
                mRcSensitive = {{point.x - nSensitive, point.y - nSensitive},
                                {2.0 * nSensitive, 2.0 * nSensitive}};
                mpenPath.moveTo(point);
            } else {
                mptArray[n] = point;
            }
            break;
        case kShTouchMove:
            if (n >= 1) {
                mptArray[n] = point;
                mbSparePoint = true;
            }
            break;
        case kShTouchClose:
            if (n >= 2) mbDbclk = true;
            break;
        case kShTouchUp:
            if (n < 1) break;
            if (CGRectContainsPoint(mRcSensitive, point)) {
                mbDbclk = true;
                form();
            } else if (mbDbclk) {
                form();
            } else {
                mptArray[n] = point;
                mptArray.push_back(point);
                ++mnAddPoints;
                mpenPath.lineTo(point);
            }
            break;
        default:
            break;
    }
}

void ShPolygon::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) {
    if (mbFinish) return;
    if (clip) *clip = getUpdateRect();
    if (!mbDataFormed)
        formGraphDataPoint(action, point);
    else
        editFormedGraph(action, point, from, /*wholeMoveOrigin=*/false);
    if (clip) *clip = gfx::unionIgnoringZero(*clip, getUpdateRect());
}

CGRect ShPolygon::getUpdateRect() {
    if (mptArray.empty()) return CGRectZero;
    if (mbDataFormed) {
        mrcName = mbDisName ? CGRect{mrcHot.origin, mcsLabel} : CGRectZero;
        return gfx::unionIgnoringZero(getRotateUpdateRect(), mrcName);
    }
    std::vector<CGPoint> whole(mptArray.size());
    std::transform(mptArray.begin(), mptArray.end(), whole.begin(), [](CGPoint p) {
        return CGPoint{std::trunc(p.x), std::trunc(p.y)};
    });
    const CGFloat grow = widthMargin(3, kDragMargin);
    CGRect r = CGRectInset(boundsOfPoints(whole), -grow, -grow);
    const CGPoint last = mptArray.back();
    mrcIcon = mbDisIcon ? CGRect{last, {kIconSide, kIconSide}} : CGRectZero;
    mrcName = mbDisName ? CGRect{last, mcsLabel} : CGRectZero;
    r = gfx::unionIgnoringZero(r, mrcIcon);
    return gfx::unionIgnoringZero(r, mrcName);
}

void ShPolygon::strokeCorners(CGContext* c, bool closed) {
    resetPath();
    for (int i = 0; i < mnAddPoints; ++i) {
        if (i == 0)
            mpenPath.moveTo(mptArray[0]);
        else
            mpenPath.lineTo(mptArray[static_cast<size_t>(i)]);
    }
    if (closed) mpenPath.close();
    c->addPath(mpenPath);
    c->strokePath();
}

void ShPolygon::drawClipRect(CGContext* c, CGRect) {
    if (mnAddPoints == 0) return;
    enterNormalDrawContext(c);
    if (mbFinish) {
        strokeCorners(c, mbDataFormed);
    } else if (mbDataFormed) {
        strokeCorners(c, true);
        if (!mbHalfFinish) drawHotShape(c);
    } else {
        const size_t n = static_cast<size_t>(mnAddPoints);
        if (!mpenPath.isEmpty()) c->addPath(mpenPath);
        c->moveToPoint(mptArray[n - 1].x, mptArray[n - 1].y);
        c->addLineToPoint(mptArray[n].x, mptArray[n].y);
        c->strokePath();
    }
    leaveDrawContext(c);
}
