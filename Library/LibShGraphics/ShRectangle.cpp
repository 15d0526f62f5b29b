#include "Library/LibShGraphics/ShRectangle.h"

#include <algorithm>

namespace {
constexpr CGFloat kIconSide = 30;
constexpr int kEllipseMinGap = 1;
constexpr double kRoundCornerShare = 0.2;
}  // namespace

void ShRectangle::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    mnMinGap = 6;
    mptArray.assign(2, CGPointZero);
}

void ShRectangle::formGraphDataPoint(int action, CGPoint point) {
    if (action == kShTouchDown) {
        mptArray[0] = mptArray[1] = point;
        mnAddPoints = 1;
    } else if (action == kShTouchMove && mnAddPoints >= 1) {
        mptArray[1] = point;
        mnAddPoints = 2;
        mbSparePoint = true;
    } else if (action == kShTouchUp && mnAddPoints >= 1) {
        mptArray[1] = point;
        mnAddPoints = 2;
        if (calcGapOfpointsSecondPoint(mptArray[0], mptArray[1]) > mnMinGap) {
            mbDataFormed = true;
            setHotDataVerticalGaps(kHotMargin, kHotMargin);
        } else {
            mbFinish = mbHalfFinish = true;
        }
    }
}

void ShRectangle::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) {
    mbSparePoint = false;
    CGRect r = clip ? gfx::unionIgnoringZero(*clip, getUpdateRect()) : CGRectZero;
    if (!mbDataFormed)
        formGraphDataPoint(action, point);
    else
        editFormedGraph(action, point, from, false);
    if (clip) *clip = gfx::unionIgnoringZero(r, getUpdateRect());
}

bool ShRectangle::finishGraph() {
    if (mnAddPoints == 0) return false;
    mbFinish = mbHalfFinish = true;
    setHotDataVerticalGaps(kHotMargin, kHotMargin);
    return true;
}

CGRect ShRectangle::getUpdateRect() {
    mrcName = mbDisName ? CGRect{mptArray[1], mcsLabel} : CGRectZero;
    if (mbDataFormed) return gfx::unionIgnoringZero(getRotateUpdateRect(), mrcIcon);
    if (mnAddPoints == 2) {
        mrcIcon = mbDisIcon ? CGRect{mptArray[1], {kIconSide, kIconSide}} : CGRectZero;
        const CGRect r = CGRectInset(cornerRect(), -CGFloat(mnWidth), -CGFloat(mnWidth));
        return gfx::unionIgnoringZero(gfx::unionIgnoringZero(r, mrcIcon), mrcName);
    }
    return mrcName;
}

void ShRectangle::drawClipRect(CGContext* c, CGRect clip) {
    if (mnAddPoints < 1) return;
    const CGRect r = cornerRect();
    enterNormalDrawContext(c);
    c->clipToRect(gfx::unionIgnoringZero(clip, r));
    if (mbDataFormed && !mbHalfFinish) drawHotShape(c);
    c->strokeRect(r);
    leaveDrawContext(c);
}

template <class Paint>
void ShRectangle::drawFigure(CGContext* c, Paint&& paint) {
    enterNormalDrawContext(c);
    if (!mbFinish) {
        paint();
        if (mbDataFormed && !mbHalfFinish) drawHotShape(c);
    } else if (mbDataFormed) {
        paint();
    }
    leaveDrawContext(c);
}

void ShEllipse::initCanvasWidthCanvasHeight(int width, int height) {
    ShRectangle::initCanvasWidthCanvasHeight(width, height);
    mnMinGap = kEllipseMinGap;
}

void ShEllipse::drawClipRect(CGContext* c, CGRect) {
    if (mnAddPoints < 2) return;
    drawFigure(c, [&] { c->strokeEllipseInRect(cornerRect()); });
}

CGSize ShRoundRect::cornerSize(CGRect r) {
    return {static_cast<CGFloat>(shg::toInt(kRoundCornerShare * r.size.width)),
            static_cast<CGFloat>(shg::toInt(kRoundCornerShare * r.size.height))};
}

void ShRoundRect::drawClipRect(CGContext* c, CGRect) {
    if (mnAddPoints < 2) return;
    const CGRect r = cornerRect();
    const CGSize corner = cornerSize(r);
    CGPath mpath;
    mpath.addRoundedRect(r, corner.width, corner.height);
    drawFigure(c, [&] {
        c->addPath(mpath);
        c->strokePath();
    });
}

void ShPicture::initCanvasWidthCanvasHeightBitmapBmpOrigin(int width, int height,
                                                           fnd::Ref<UIImage> image,
                                                           CGPoint origin) {
    initCanvasWidthCanvasHeight(width, height);
    mPicImage = std::move(image);
    if (mPicImage && mPicImage->CGImage()) {
        mnImageWidth = static_cast<int>(mPicImage->CGImage()->width());
        mnImageHeight = static_cast<int>(mPicImage->CGImage()->height());
    }
    initGraphData(origin);
}

void ShPicture::initGraphData(CGPoint origin) {
    mptArray[0] = origin;
    mptArray[1] = {origin.x + mnImageWidth, origin.y + mnImageHeight};
    mnAddPoints = 2;
    mbDataFormed = true;
    setHotDataVerticalGaps(0, 0);
}

void ShPicture::FitCenter() {
    const int W = mnCanvasWidth, H = mnCanvasHeight;
    int w = mnImageWidth, h = mnImageHeight;
    if (w <= 0 || h <= 0) return;
    if (w > W || h > H) {
        const float s = std::min(static_cast<float>(W) / static_cast<float>(w),
                                 static_cast<float>(H) / static_cast<float>(h));
        w = shg::toInt(s * static_cast<float>(w));
        h = shg::toInt(s * static_cast<float>(h));
    }
    mptArray[0] = {static_cast<CGFloat>((W - w) / 2), static_cast<CGFloat>((H - h) / 2)};
    mptArray[1] = {mptArray[0].x + w, mptArray[0].y + h};
    setHotDataVerticalGaps(0, 0);
}

void ShPicture::drawClipRect(CGContext* c, CGRect) {
    if (mnAddPoints < 2 || !mPicImage) return;
    drawFigure(c, [&] { gfx::drawImageInContext(c, mPicImage.get(), cornerRect()); });
}
