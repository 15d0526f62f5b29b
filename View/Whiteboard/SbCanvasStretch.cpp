// SbCanvas: stretching the page by its handles, and resizing it.
#include <algorithm>
#include <vector>

#include "Platform/Graphics/Gradient.h"
#include "View/Whiteboard/SbCanvas.h"

using namespace wbcanvas;

void SbCanvas::setStretchRectsCanvasHeight(int width, int height) {
    mrcStretchArray = StretchHandles({width, height});
}

int SbCanvas::DecideStretchType(CGPoint canvasPoint) const {
    return wbcanvas::DecideStretchType(canvasPoint, pageSize(), mnCanvasId == 1);
}

bool SbCanvas::processStretchTouch(int phase, CGPoint viewPoint) {
    if (!mbCanStretch) return false;
    if (phase == 0 && !mbStretchCanvas) {
        mnStretchType = DecideStretchType(adjustNormalPoint(viewPoint));
        mbStretchCanvas = mnStretchType != kStretchNone;
    }
    if (!mbStretchCanvas) return false;
    if (phase == 2) {
        mbStretchCanvas = false;
        if (!CGRectIsEmpty(mrcStretchFrame)) {
            stretchCanvas(mrcStretchFrame);
            sendStretchCmd();
        }
        mnStretchType = kStretchNone;
        mrcStretchFrame = CGRectZero;
        setNeedsDisplay();
        return true;
    }
    mPtStretchTouchPos = viewPoint;
    formStretchFrame(viewPoint);
    return true;
}

void SbCanvas::formStretchFrame(CGPoint viewPoint) {
    mrcStretchFrame =
        StretchFrame(mnStretchType, viewPoint, pageSize(), scrollPosition(), margins());
    setNeedsDisplay();
}

void SbCanvas::stretchCanvas(CGRect rect) {
    resizePage({static_cast<int>(rect.size.width), static_cast<int>(rect.size.height)},
               mnStretchType);
}

void SbCanvas::resizePage(PageSize size, int stretchType) {
    // Never larger than a stretched page may be, whoever asked.
    size.width = std::clamp(size.width, 0, kMaxWidth);
    size.height = std::clamp(size.height, 0, kMaxHeight);
    mbCanvasResized = true;
    if (mLayers.exists() && size.width > 0 && size.height > 0)
        mLayers.resize(size, StretchOffsets(stretchType, mLayers.size(), size));
    mnCanvasWidth = size.width;
    mnCanvasHeight = size.height;
    adjustScroll();
    recomputeMargins();
    setStretchRectsCanvasHeight(mnCanvasWidth, mnCanvasHeight);
    setNeedsDisplay();
}

void SbCanvas::resizeCanvasAndBitmaps(CGRect rect) {
    const PageSize size{static_cast<int>(rect.size.width), static_cast<int>(rect.size.height)};
    if (!mLayers.exists()) return;
    mLayers.resize(size, StretchOffsets(mnStretchType, mLayers.size(), size));
    setNeedsDisplay();
}

void SbCanvas::sendStretchCmd() {
    CanvasDelegate* d = mpDelegate_.get();
    if (d) {
        const std::vector<uint8_t> command = wb::MakeStretchCommand(
            static_cast<uint32_t>(mnStretchType), static_cast<uint32_t>(mnCanvasWidth),
            static_cast<uint32_t>(mnCanvasHeight));
        d->SendCommandSize(command.data(), command.size());
    }
    mnStretchType = kStretchNone;
}

void SbCanvas::applyStretchCommand(const wb::ORVSB_CMD& command) {
    if (command.code != wb::CMD_CANVAS_STRETCH) return;
    if (command.stretchType < kStretchNone || command.stretchType > kStretchTop) return;
    setStretchType(static_cast<int>(command.stretchType));
    // The sender's limits hold here too, whatever the command says.
    const auto width =
        static_cast<int>(std::clamp<uint32_t>(command.canvasWidth, kMinWidth, kMaxWidth));
    const auto height =
        static_cast<int>(std::clamp<uint32_t>(command.canvasHeight, kMinHeight, kMaxHeight));
    stretchCanvas(CGRectMake(0, 0, width, height));
}

void SbCanvas::drawStretchRect(CGContext* c) const {
    c->saveGState();
    c->setLineWidth(1);
    c->setRGBFillColor(1, 1, 1, 1);
    c->setRGBStrokeColor(0, 0, 0, 1);
    for (const CGRect& handle : mrcStretchArray) {
        const CGRect r = adjustUpdateRect(handle);
        c->fillRect(r);
        c->strokeRect(r);
    }
    c->restoreGState();
}

void SbCanvas::drawStretchFrame(CGContext* c) const {
    if (CGRectIsEmpty(mrcStretchFrame)) return;
    c->saveGState();
    c->setLineWidth(2);
    c->setLineJoin(kCGLineJoinRound);
    c->setLineCap(kCGLineCapRound);
    c->setLineDash(0, {5, 5});
    c->setRGBStrokeColor(0, 0, 0, 1);
    c->strokeRect(mrcStretchFrame);
    c->restoreGState();
}

void SbCanvas::drawStretchTouch(CGContext* c) const {
    const fnd::Ref<CGGradient> glow =
        CGGradient::createWithColors({UIColor::colorWithRedGreenBlueAlpha(0.8, 0.7, 0.0, 0.8),
                                      UIColor::colorWithRedGreenBlueAlpha(0.6, 0.0, 0.8, 0.8)});
    if (!glow) return;
    c->saveGState();
    c->drawRadialGradient(glow.get(), mPtStretchTouchPos, 5, mPtStretchTouchPos, 30, 0);
    c->restoreGState();
}
