#include "Library/LibShGraphics/ShPenGraph.h"

#include <algorithm>
#include <cmath>

namespace {
// The in-progress update rectangle grows by at least this much.
constexpr int kMinUpdateMargin = 30;
constexpr CGFloat kIconSide = 30;
constexpr CGFloat kLabelMargin = 5;
}  // namespace

void ShPenGraph::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    std::lock_guard lock(m_pathLock);
    mpenPath = CGPathCreateMutable();
    mcurx = mcury = 0;
    TOUCH_TOLERANCE = kTouchTolerance;
}

bool ShPenGraph::finishGraph() {
    if (mptArray.empty()) return false;
    mbDataFormed = true;
    setHotDataVerticalGaps(kFinishMargin, kFinishMargin);
    mbFinish = mbHalfFinish = true;
    return true;
}

void ShPenGraph::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int) {
    if (mbFinish) return;
    formGraphDataPointClipRect(action, point, clip);
}

void ShPenGraph::formGraphDataPointClipRect(int action, CGPoint point, CGRect* clip) {
    if (clip) *clip = getUpdateRect();
    const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    switch (action) {
        case kShTouchDown: {
            std::lock_guard lock(m_pathLock);
            mpenPath.moveTo(point);
            mcurx = x, mcury = y;
            mptArray.push_back(point);
            break;
        }
        case kShTouchMove:
            if (!mptArray.empty() && (std::fabs(x - mcurx) >= TOUCH_TOLERANCE ||
                                      std::fabs(y - mcury) >= TOUCH_TOLERANCE)) {
                std::lock_guard lock(m_pathLock);
                mpenPath.lineTo(point);
                mcurx = x, mcury = y;
                mptArray.push_back(point);
            }
            break;
        case kShTouchUp:
            if (mptArray.empty()) {
                mbFinish = mbHalfFinish = true;
            } else if (mptArray.size() == 1 && x == mcurx && y == mcury) {
                // A tap: the stroke stays open and a later touch continues it.
            } else {
                {
                    std::lock_guard lock(m_pathLock);
                    mpenPath.lineTo(point);  // drawn, but not a taken point
                }
                setHotDataVerticalGaps(2.0 * mnWidth, 2.0 * mnWidth);
                mbFinish = mbHalfFinish = true;
            }
            break;
        default:
            break;
    }
    if (clip) *clip = gfx::unionIgnoringZero(*clip, getUpdateRect());
}

CGRect ShPenGraph::getDisIconRect() const {
    if (mptArray.empty()) return CGRectZero;
    return {mptArray.back(), {kIconSide, kIconSide}};
}

CGRect ShPenGraph::pathBounds() const {
    std::lock_guard lock(m_pathLock);
    return mpenPath.isEmpty() ? CGRectZero : mpenPath.boundingBox();
}

CGRect ShPenGraph::getUpdateRect() {
    if (mptArray.size() < 2) return CGRectZero;
    if (mbFinish) return mrcHot;
    const CGPoint last = mptArray.back(), before = mptArray[mptArray.size() - 2];
    CGRect r = makeCGRectSecondPoint(before, last);
    if (r.size.width < mnWidth) r.size.width += mnWidth;
    if (r.size.height < mnWidth) r.size.height += mnWidth;
    const CGFloat grow = widthMargin(2, kMinUpdateMargin);
    r = CGRectInset(r, -grow, -grow);
    mrcName = mbDisName ? CGRect{last, mcsLabel} : CGRectZero;
    mrcIcon = mbDisIcon ? getDisIconRect() : CGRectZero;
    if (mbDisName)
        r = gfx::unionIgnoringZero(r, CGRectInset(mrcName, -kLabelMargin, -kLabelMargin));
    if (mbDisIcon)
        r = gfx::unionIgnoringZero(r, CGRectInset(mrcIcon, -kLabelMargin, -kLabelMargin));
    return r;
}

void ShPenGraph::addPathTo(CGContext* c) const {
    std::lock_guard lock(m_pathLock);
    c->addPath(mpenPath);
}

void ShPenGraph::stroke(CGContext* c) {
    enterNormalDrawContext(c);
    addPathTo(c);
    c->strokePath();
    leaveDrawContext(c);
}

void ShHighLightPen::initCanvasWidthCanvasHeight(int width, int height) {
    ShPenGraph::initCanvasWidthCanvasHeight(width, height);
    mnAlpha = kAlpha;
}

void ShHighLightPen::setColor(fnd::Ref<UIColor> color) {
    if (!color) return;
    ShPenGraph::setColor(
        UIColor::colorWithRedGreenBlueAlpha(color->red(), color->green(), color->blue(), mnAlpha));
}
