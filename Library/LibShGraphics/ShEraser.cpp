#include "Library/LibShGraphics/ShEraser.h"

#include <algorithm>
#include <cmath>

namespace {
// Two points closer than this in x and y make a finished tap that erases nothing.
constexpr CGFloat kTapSpan = 0.5;
constexpr int kMinUpdateMargin = 30;
}  // namespace

void ShEraser::initCanvasWidthCanvasHeight(int width, int height) {
    ShPenGraph::initCanvasWidthCanvasHeight(width, height);
    eraseContext = nullptr;
}

CGRect ShEraser::canvasRect() const {
    return {{0, 0}, {static_cast<CGFloat>(mnCanvasWidth), static_cast<CGFloat>(mnCanvasHeight)}};
}

void ShEraser::drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
    CGContext* fixedContext, CGContext* foreContext, CGContext*, CGContext* currentContext,
    CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer, CGRect) {
    if (mptArray.empty()) return;
    if (mbFinish) {
        const bool tap = mptArray.size() == 2 &&
                         std::fabs(mptArray[0].x - mptArray[1].x) < kTapSpan &&
                         std::fabs(mptArray[0].y - mptArray[1].y) < kTapSpan;
        if (!tap)
            erase(fixedContext, foreContext, currentContext, fixedLayer, foreLayer, backLayer);
        return;
    }
    if (!eraseContext && mnCanvasWidth > 0 && mnCanvasHeight > 0) {
        eraseContext = CGBitmapContextCreate(
            nullptr, static_cast<size_t>(mnCanvasWidth), static_cast<size_t>(mnCanvasHeight), 8,
            4 * static_cast<size_t>(mnCanvasWidth), PixelFormat::RGBA8888Premultiplied);
    }
    if (mptArray.size() == 1)
        dotPreview(currentContext, fixedLayer, backLayer);
    else if (!fixedContext && !foreContext)
        strokePreview(currentContext, fixedLayer, backLayer);
    else
        erase(fixedContext, foreContext, currentContext, fixedLayer, foreLayer, backLayer);
}

void ShEraser::dotPreview(CGContext* current, CGLayer* fixedLayer, CGLayer* backLayer) {
    if (!eraseContext || !current) return;
    const int half = mnWidth / 2;
    const CGPoint p = mptArray.front();
    const CGRect square{{p.x - half, p.y - half}, {2.0 * half, 2.0 * half}};
    const CGRect all = canvasRect();

    CGContext* own = eraseContext.get();
    own->saveGState();
    own->clipToRect(square);
    own->setBlendMode(kCGBlendModeCopy);
    own->setFillColorWithColor(UIColor::clearColor().get());
    if (fixedLayer) own->drawLayerInRect(all, fixedLayer);
    own->fillEllipseInRect(square);
    own->restoreGState();

    current->saveGState();
    current->clipToRect(square);
    if (backLayer) current->drawLayerInRect(all, backLayer);
    current->drawImage(all, CGBitmapContextCreateImage(own).get());
    current->restoreGState();
}

// The picture with the stroke erased, in the current frame only: the fore and fixed layers
// are erased once, when the stroke is committed.
void ShEraser::strokePreview(CGContext* current, CGLayer* fixedLayer, CGLayer* backLayer) {
    if (!eraseContext || !current) return;
    const CGRect all = canvasRect();
    CGContext* own = eraseContext.get();
    own->saveGState();
    own->setBlendMode(kCGBlendModeCopy);
    if (fixedLayer) own->drawLayerInRect(all, fixedLayer);
    own->setLineJoin(kCGLineJoinRound);
    own->setLineCap(kCGLineCapRound);
    addPathTo(own);
    own->setLineWidth(mnWidth);
    own->setStrokeColorWithColor(UIColor::clearColor().get());
    own->strokePath();
    own->restoreGState();
    if (backLayer) current->drawLayerInRect(all, backLayer);
    current->drawImage(all, CGBitmapContextCreateImage(own).get());
}

void ShEraser::erase(CGContext* fixedContext, CGContext* foreContext, CGContext* current,
                     CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer) {
    const CGRect all = canvasRect();
    if (foreContext) {
        foreContext->saveGState();
        foreContext->setLineJoin(kCGLineJoinRound);
        foreContext->setLineCap(kCGLineCapRound);
        addPathTo(foreContext);
        foreContext->setBlendMode(kCGBlendModeCopy);
        foreContext->setLineWidth(mnWidth);
        foreContext->setStrokeColorWithColor(UIColor::clearColor().get());
        foreContext->strokePath();
        foreContext->restoreGState();
    }
    if (fixedContext) {
        if (backLayer) fixedContext->drawLayerInRect(all, backLayer);
        if (foreLayer) fixedContext->drawLayerInRect(all, foreLayer);
    }
    if (current && fixedLayer) current->drawLayerInRect(all, fixedLayer);
}

CGRect ShEraser::getUpdateRect() {
    if (mptArray.empty()) return CGRectZero;
    if (mptArray.size() == 1) {
        const CGPoint p = mptArray.front();
        const CGFloat grow = widthMargin(2, kMinUpdateMargin);
        const CGRect square{{p.x - mnWidth, p.y - mnWidth}, {2.0 * mnWidth, 2.0 * mnWidth}};
        return CGRectInset(square, -grow, -grow);
    }
    if (mbFinish && eraseContext) return canvasRect();
    return ShPenGraph::getUpdateRect();
}
