#include "Library/LibShGraphics/ShRgnSelect.h"

void ShRgnSelect::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int) {
    mbSparePoint = false;
    const CGRect before = clip ? gfx::unionIgnoringZero(*clip, getUpdateRect()) : CGRectZero;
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
        mbFinish = mbHalfFinish = true;
        const CGPoint a = mptArray[0], b = mptArray[1];
        if (a.x != b.x && a.y != b.y && calcGapOfpointsSecondPoint(a, b) > mnMinGap) {
            mbDataFormed = true;
            setHotDataVerticalGaps(0, 0);
        }
    }
    if (clip) *clip = gfx::unionIgnoringZero(before, getUpdateRect());
}

void ShRgnSelect::drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
    CGContext* fixedContext, CGContext* foreContext, CGContext*, CGContext* currentContext,
    CGLayer*, CGLayer* foreLayer, CGLayer* backLayer, CGRect) {
    if (mnAddPoints == 0) return;
    if (!mbFinish && !mbDataFormed) {
        if (!currentContext) return;
        enterRgnFrameDrawContext(currentContext);
        currentContext->strokeRect(cornerRect());
        leaveDrawContext(currentContext);
        return;
    }
    if (!mbFinish || !mbDataFormed) return;
    // The cut is taken from the picture it is committed onto, never in a preview.
    if (!fixedContext && !foreContext) return;
    if (!mbitmap) formSelBmp(foreLayer);
    drawRgn2theBkForeGndBkGndCurrentForlayerBacklayer(fixedContext, foreContext, foreLayer,
                                                      backLayer);
}

void ShRgnSelect::formSelBmp(const CGLayer* foreLayer) {
    const fnd::Ref<UIImage> picture = UIImageFromLaye(foreLayer);
    if (!picture || !picture->CGImage()) return;
    fnd::Ref<CGImage> cut = picture->CGImage()->createWithImageInRect(mrcHot);
    if (cut) mbitmap = UIImage::imageWithCGImage(std::move(cut));
}

void ShRgnSelect::drawRgn2theBkForeGndBkGndCurrentForlayerBacklayer(
    CGContext* fixedContext, CGContext* foreContext, const CGLayer* foreLayer,
    const CGLayer* backLayer) const {
    if (foreContext) foreContext->clearRect(mrcHot);
    if (!fixedContext) return;
    const CGRect all{{0, 0},
                     {static_cast<CGFloat>(mnCanvasWidth), static_cast<CGFloat>(mnCanvasHeight)}};
    if (backLayer) fixedContext->drawLayerInRect(all, backLayer);
    if (foreLayer) fixedContext->drawLayerInRect(all, foreLayer);
}
