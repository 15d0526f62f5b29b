#include "Library/LibShGraphics/ShSignGraph.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr CGFloat kIconSide = 30;
constexpr CGFloat kLabelGrow = 5;
}  // namespace

void ShSignGraph::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    mnNeedPts = 0;
    std::lock_guard lock(m_tempLock);
    mptArrayTemp.clear();
}

void ShSignGraph::setOutline(std::span<const CGPoint> outline) {
    mnNeedPts = static_cast<int>(outline.size());
    mptArray.assign(outline.begin(), outline.end());
    mptArray.push_back(CGPointZero);
    mptArray.push_back(CGPointZero);
}

void ShSignGraph::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) {
    mbSparePoint = false;
    const CGRect before = getUpdateRect();
    if (!mbDataFormed)
        formGraphDataPoint(action, point);
    else
        editFormedGraph(action, point, from, false);
    if (clip) *clip = gfx::unionIgnoringZero(before, getUpdateRect());
}

void ShSignGraph::formGraphDataPoint(int action, CGPoint point) {
    mbSparePoint = false;
    const size_t count = mptArray.size();
    if (count < 2) return;
    if (action == kShTouchDown) {
        mptArray[count - 2] = mptArray[count - 1] = point;
        mnAddPoints = 1;
        return;
    }
    if ((action != kShTouchMove && action != kShTouchUp) || mnAddPoints < 1) return;
    mptArray[count - 1] = point;
    mnAddPoints = 2;
    {
        std::lock_guard lock(m_tempLock);
        mptArrayTemp = mptArray;
        NormalizeGraphData(mptArrayTemp);
    }
    mbSparePoint = true;
    if (action != kShTouchUp) return;

    const CGPoint a = mptArray[count - 2], b = mptArray[count - 1];
    if (a == b) {
        mbShouldNotDraw = true;  // a tap: stays open and unformed
        return;
    }
    mbSparePoint = false;
    if (calcGapOfpointsSecondPoint(a, b) <= kMinDrag) {
        mbFinish = mbHalfFinish = true;
        return;
    }
    mnAddPoints = static_cast<int>(count) - 2;
    mbDataFormed = true;
    NormalizeGraphData(mptArray);
    mptArray.resize(count - 2);
    setHotDataVerticalGaps(kHotMargin, kHotMargin);
}

bool ShSignGraph::finishGraph() {
    if (mnAddPoints <= 0) return false;
    mbFinish = mbHalfFinish = true;
    return true;
}

CGRect ShSignGraph::getUpdateRect() {
    if (mbDataFormed) {
        CGRect r = getRotateUpdateRect();
        if (mbDisName) {
            mrcName = {mrcHot.origin, mcsLabel};
            r = gfx::unionIgnoringZero(r, mrcName);
        }
        return r;
    }
    const size_t count = mptArray.size();
    if (count < 2) return CGRectZero;
    const CGPoint first = mptArray[count - 2], current = mptArray[count - 1];
    if (mnAddPoints == 1)
        return {{first.x - 2.0 * mnWidth, first.y - 2.0 * mnWidth}, {4.0 * mnWidth, 4.0 * mnWidth}};
    if (mnAddPoints != 2) return CGRectZero;
    const CGFloat grow = widthMargin(3, 10);
    CGRect r = CGRectInset(makeCGRectSecondPoint(first, current), -grow, -grow);
    if (mbDisName) {
        mrcName = {current, mcsLabel};
        r = gfx::unionIgnoringZero(r, CGRectInset(mrcName, -kLabelGrow, -kLabelGrow));
    }
    if (mbDisIcon) {
        mrcIcon = {current, {kIconSide, kIconSide}};
        r = gfx::unionIgnoringZero(r, CGRectInset(mrcIcon, -kLabelGrow, -kLabelGrow));
    }
    return r;
}

std::vector<CGPoint> ShSignGraph::pointsToDraw(bool honourShouldNotDraw) const {
    if ((honourShouldNotDraw && mbShouldNotDraw) || mnAddPoints <= 1) return {};
    std::vector<CGPoint> points;
    if (mbDataFormed) {
        points = mptArray;
    } else {
        std::lock_guard lock(m_tempLock);
        points = mptArrayTemp;
    }
    if (points.size() < static_cast<size_t>(mnNeedPts) || mnNeedPts <= 0) return {};
    points.resize(static_cast<size_t>(mnNeedPts));
    return points;
}

void ShSignGraph::drawClipRect(CGContext* c, CGRect) {
    const std::vector<CGPoint> points = pointsToDraw(true);
    if (points.empty()) return;
    strokeFigure(c, [&] {
        c->addLines(points);
        c->closePath();
    });
}

void ShOutlineFigure::initCanvasWidthCanvasHeight(int width, int height) {
    ShSignGraph::initCanvasWidthCanvasHeight(width, height);
    setOutline(m_outline);
}

void ShOutlineFigure::NormalizeGraphData(std::vector<CGPoint>& points) const {
    const size_t n = static_cast<size_t>(mnNeedPts);
    if (points.size() < n + 2 || m_outline.size() != n) return;
    float minX = static_cast<float>(m_outline[0].x), maxXv = minX;
    float minY = static_cast<float>(m_outline[0].y), maxYv = minY;
    for (const CGPoint& p : m_outline) {
        minX = std::min(minX, static_cast<float>(p.x)),
        maxXv = std::max(maxXv, static_cast<float>(p.x));
        minY = std::min(minY, static_cast<float>(p.y)),
        maxYv = std::max(maxYv, static_cast<float>(p.y));
    }
    const CGPoint a = points[n], b = points[n + 1];
    const float sx = std::fabs(static_cast<float>(a.x) - static_cast<float>(b.x)) / (maxXv - minX);
    const float sy = std::fabs(static_cast<float>(a.y) - static_cast<float>(b.y)) / (maxYv - minY);
    const float left = static_cast<float>(std::min(a.x, b.x));
    const float top = static_cast<float>(std::min(a.y, b.y));
    for (size_t i = 0; i < n; ++i)
        points[i] = {sx * static_cast<float>(m_outline[i].x) + left,
                     sy * static_cast<float>(m_outline[i].y) + top};
}
