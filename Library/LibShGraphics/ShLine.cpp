#include "Library/LibShGraphics/ShLine.h"

#include <algorithm>
#include <cmath>

namespace {
// A segment this short or shorter is dropped when the drag ends.
constexpr CGFloat kMinLength = 1;
// A replayed touch near the segment: within half the larger of the width and this.
constexpr int kMinReplayWidth = 5;
// Margin around the end-point rectangle while the line is being dragged out.
constexpr int kDragMargin = 10;
constexpr CGFloat kIconSide = 30;
}  // namespace

void ShLine::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    mnHotRadio = 10;
    mnDrawRadio = 8;
    mptArray.assign(2, CGPointZero);
}

void ShLine::setWidth(int width) {
    ShGraph::setWidth(width);
    mnHotRadio = width < 6 ? 5 : width == 6 ? 6 : 7;
    mnDrawRadio = width < 9 ? 8 : width == 9 ? 9 : 15;
}

bool ShLine::finishGraph() {
    if (getPointCount() <= 0) return false;
    mbFinish = mbHalfFinish = true;
    return true;
}

void ShLine::formGraphDataPoint(int action, CGPoint point) {
    mbSparePoint = false;
    if (action == kShTouchDown) {
        mptArray[0] = mptArray[1] = point;
        mnAddPoints = 1;
    } else if (action == kShTouchMove) {
        mptArray[1] = point;
        mnAddPoints = 2;
    } else if (action == kShTouchUp) {
        mptArray[1] = point;
        if (calcGapOfpointsSecondPoint(mptArray[0], mptArray[1]) > kMinLength)
            mbDataFormed = true;
        else
            mbFinish = mbHalfFinish = true;
    }
}

void ShLine::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) {
    if (clip) *clip = getUpdateRect();
    if (!mbDataFormed) {
        formGraphDataPoint(action, point);
    } else {
        mbSparePoint = false;
        if (action == kShTouchDown) {
            mnModifyType = decideModifyTypeFrom(from, point);
            if (mnModifyType == kShModifyMove)
                mptModifyOrg = {std::trunc(mRightPoint.x), std::trunc(mRightPoint.y)};
            else if (mnModifyType == kShModifyNone)
                mbFinish = mbHalfFinish = true;
        } else if (action == kShTouchMove) {
            modifyGraphModifyType(mnModifyType, point);
            mbSparePoint = true;
        } else if (action == kShTouchUp) {
            modifyGraphModifyType(mnModifyType, point);
            mnModifyType = kShModifyNone;
        }
    }
    if (clip) *clip = gfx::unionIgnoringZero(*clip, getUpdateRect());
}

CGPoint ShLine::getPedalSecondPointThirdPoint(CGPoint p0, CGPoint p1, CGPoint q) {
    const CGFloat dx = p1.x - p0.x, dy = p1.y - p0.y;
    const CGFloat length2 = dx * dx + dy * dy;
    const float u = static_cast<float>((dx * (q.x - p0.x) + dy * (q.y - p0.y)) / length2);
    return {p0.x + u * dx, p0.y + u * dy};
}

bool ShLine::isPointAroundLineSecondThirdBFromSelf(int from, CGPoint p0, CGPoint p1,
                                                   CGPoint q) const {
    if (p0 == p1) return false;  // no direction, no foot
    const CGPoint f = getPedalSecondPointThirdPoint(p0, p1, q);
    const float fx = static_cast<float>(f.x), fy = static_cast<float>(f.y);
    if (fx < static_cast<float>(std::min(p0.x, p1.x)) ||
        fx > static_cast<float>(std::max(p0.x, p1.x)) ||
        fy < static_cast<float>(std::min(p0.y, p1.y)) ||
        fy > static_cast<float>(std::max(p0.y, p1.y)))
        return false;
    const CGFloat tolerance =
        from ? kLocalLineTolerance
             : static_cast<CGFloat>(shg::toInt(std::max(mnWidth, kMinReplayWidth) * 0.5 + 0.5));
    return calcGapOfpointsSecondPoint(q, f) <= tolerance;
}

int ShLine::decideModifyTypeFrom(int from, CGPoint q) {
    const CGPoint p0 = mptArray[0], p1 = mptArray[1];
    const CGFloat tolerance = from ? kLocalEndTolerance : mnHotRadio;
    mRightPoint = q;
    if (calcGapOfpointsSecondPoint(q, p0) <= tolerance) return kShModifyLT;
    if (calcGapOfpointsSecondPoint(q, p1) <= tolerance) return kShModifyRB;
    if (isPointAroundLineSecondThirdBFromSelf(from, p0, p1, q)) {
        if (from) {
            // Bring the grab onto the segment so the first move shifts the line by the
            // finger's distance from there.
            const bool alongX = std::fabs(p0.x - p1.x) > std::fabs(p0.y - p1.y);
            const float t =
                alongX ? static_cast<float>(std::fabs(q.x - p1.x) / std::fabs(p0.x - p1.x))
                       : static_cast<float>(std::fabs(q.y - p1.y) / std::fabs(p0.y - p1.y));
            mRightPoint = {p1.x + t * (p0.x - p1.x), p1.y + t * (p0.y - p1.y)};
        }
        return kShModifyMove;
    }
    return from ? kShModifyOutside : kShModifyNone;
}

void ShLine::stretchGraph(CGPoint point) {
    if (mnModifyType == kShModifyLT)
        mptArray[0] = point;
    else if (mnModifyType == kShModifyRB)
        mptArray[1] = point;
}

CGPoint ShLine::getModifyPoint() {
    switch (mnModifyType) {
        case kShModifyLT:
            return mptArray[0];
        case kShModifyRB:
            return mptArray[1];
        case kShModifyMove:
            return mptModifyOrg;
        default:
            return CGPointZero;
    }
}

CGPoint ShLine::getLeftBottomBorder() {
    const float x = std::min(static_cast<float>(mptArray[0].x), static_cast<float>(mptArray[1].x));
    const float y = std::max(static_cast<float>(mptArray[0].y), static_cast<float>(mptArray[1].y));
    return {x, y};
}

CGRect ShLine::getUpdateRect() {
    if (mnAddPoints != 2) return CGRectZero;
    const CGFloat grow = mbDataFormed ? CGFloat(mnHotRadio) + 10 : widthMargin(3, kDragMargin);
    CGRect r = CGRectInset(makeCGRectSecondPoint(mptArray[0], mptArray[1]), -grow, -grow);
    mrcIcon = mbDisIcon ? CGRect{mptArray[1], {kIconSide, kIconSide}} : CGRectZero;
    mrcName = mbDisName ? CGRect{mptArray[1], mcsLabel} : CGRectZero;
    r = gfx::unionIgnoringZero(r, mrcIcon);
    return gfx::unionIgnoringZero(r, mrcName);
}

void ShLine::drawClipRect(CGContext* c, CGRect) {
    if (mnAddPoints == 0) return;
    if (mbFinish && !mbDataFormed) return;
    enterNormalDrawContext(c);
    c->strokeLineSegments({mptArray[0], mptArray[1]});
    if (!mbFinish && mbDataFormed && !mbHalfFinish) drawHotShape(c);
    leaveDrawContext(c);
}

void ShLine::drawHotShape(CGContext* c) {
    if (!ownedByDrawer()) {
        enterOtherHotDrawContext(c);
        c->fillRect(CGRectInset(makeCGRectSecondPoint(mptArray[0], mptArray[1]), -10, -10));
        leaveDrawContext(c);
        return;
    }
    const auto handle = [&](CGPoint p, bool active) {
        if (active)
            enterModifyRotateDrawContext(c);
        else
            enterRotateDrawContext(c);
        c->fillEllipseInRect(
            {{p.x - mnDrawRadio, p.y - mnDrawRadio}, {2.0 * mnDrawRadio, 2.0 * mnDrawRadio}});
        leaveDrawContext(c);
    };
    handle(mptArray[0], mnModifyType == kShModifyLT || mnModifyType == kShModifyMove);
    handle(mptArray[1], mnModifyType == kShModifyRB || mnModifyType == kShModifyMove);
}
