#include "View/Whiteboard/SbCanvas.h"

#include <algorithm>

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/ImageIO.h"

using namespace wbcanvas;

SbCanvas::SbCanvas() = default;

UIView* SbCanvas::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setContentMode(UIViewContentModeRedraw);
    setMultipleTouchEnabled(true);  // two fingers scale a formed shape
    mPreView = fnd::make<WBPreView>();
    mPreView->initWithFrame(CGRectMake(0, 0, WBPreView::kSide, WBPreView::kSide));
    mPreView->setHidden(true);
    addSubview(mPreView.get());
    mFinishOperareView = UIButton::buttonWithType(UIButtonTypeCustom);
    mFinishOperareView->setHidden(true);
    addSubview(mFinishOperareView.get());
    setUpFinishButton();
    fontSetView_ = fnd::make<TextFontSetView>();
    fontSetView_->initWithFrame(CGRectZero);
    fontSetView_->setDelegate(this);
    mGraphManager.SetDelegate(this);
    mGraphManager.SetCanvasSize(CGSizeMake(mnCanvasWidth, mnCanvasHeight));
    return this;
}

void SbCanvas::setLocalInterface(uint32_t address) {
    mdwLocalInterface = address;
    mGraphManager.SetLocalInterFace(address);
}

void SbCanvas::setCanShareAndCanStertch(bool share, bool stretch) {
    mbCanShare = share;
    mbCanStretch = stretch;
    setNeedsDisplay();
}

void SbCanvas::dismissAll() { fontSetView_->cPopupViewClickedItemAtIndex(nullptr, 0); }

void SbCanvas::dropCurrentShape() {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mgraph.reset();
    // Nothing is left to finish: the button would float where the shape was.
    mFinishOperareView->setHidden(true);
}

void SbCanvas::finishShapeForReset() {
    undo();
    // A shape undo leaves (one still being dragged) is dropped; the next starts empty.
    if (mgraph && mgraph->getPointCount() > 0) {
        dropCurrentShape();
        startNextGraph();
    }
}

void SbCanvas::clearCanvas() {
    mGraphManager.ResetAllGraphItems();
    mnGraphNo = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        mSelfPacketArray.clear();
    }
    mGraphManager.SetFinishNo(0);
    setNeedsDisplay();
}

void SbCanvas::resetCanvasPacketInfo() {
    // The shape being drawn is deleted where it was seen and the tool starts afresh: the
    // page's numbering restarts under it.
    finishShapeForReset();
    mGraphManager.ResetAllGraphItems();
    mGraphManager.ResetListFinsh();
    mnGraphNo = 0;
    mGraphManager.SetFinishNo(0);
    if (CanvasDelegate* d = mpDelegate_.get()) d->resetGlobalPacketNo();
}

void SbCanvas::reset() {
    resetCanvasPacketInfo();
    mbBkAndForeImgFormed = false;
    mnCommandNo = 0;
    setEmptyCanvas();
    mnType = kNoTool;
    // With no tool, a shape still open can never be finished.
    dropCurrentShape();
}

void SbCanvas::resetForStudent() {
    dropCurrentShape();
    parkSprayTimer();
    mColor = UIColor::redColor();
    mnType = mnOldType = kNoTool;
    mCurPos = mptInsertBmp = mptDragOrg = CGPointZero;
    mrcUpdate = CGRectZero;
    mbCutBefore = mbPickClolor = mbDragCanvas = mbCanvasResized = false;
    mbBkAndForeImgFormed = mbHasProcessFeedBack = false;
    mnGraphNo = 0;
    mnCommandNo = 0;
    mdwLocalInterface = 0;
    mnBkMode = 1;
    mnShapeWidth = 1;
    mnBrushWidth = 8;
    mnPencilWidth = 4;
    mnEraserWidth = 8;
    mnScrollPosX = mnScrollPosY = 0;
    mnCanvasWidth = mnCanvasHeight = 0;
    mnCanvasMarginX = mnCanvasMarginY = 0;
    mBmpInsert = nullptr;
    mGraphManager.Reset();
    setNeedsDisplay();
}

void SbCanvas::saveCanvas() {
    // The page kept is the page the class was sent: what is finished is on it.
    commitFinishedShapes();
    const bool hadContent = mbHasDrawContent;
    mbHasDrawContent = false;
    if (mnCanvasId != 1 || !hadContent || !mLayers.exists()) return;
    if (CanvasDelegate* d = mpDelegate_.get()) {
        const auto fore = gfx::imageFromLayer(mLayers.fore());
        const auto back = gfx::imageFromLayer(mLayers.back());
        const int kept =
            d->saveCanvasWithRcordForeImageBkImage(mnCanvasRecordIndex, fore.get(), back.get());
        // Kept again later, the page replaces its record instead of adding one more.
        if (kept >= 0) mnCanvasRecordIndex = kept;
    }
}

void SbCanvas::SetCanvasHasDraw() {
    mbHasDrawContent = true;
    if (mnCanvasId != 1 || mbKeepPagePending) return;
    mbKeepPagePending = true;
    performAfterDelay(kKeepPageSeconds, [this] {
        mbKeepPagePending = false;
        saveCanvas();
    });
}

void SbCanvas::setEmptyCanvas() {
    saveCanvas();
    // The new page shows none of the old one's shapes.
    clearCurGraphItems();
    mnCanvasRecordIndex = -1;
    if (mLayers.exists()) {
        const PageSize s = mLayers.size();
        for (CGLayer* layer : {mLayers.fore(), mLayers.back()}) {
            layer->getContext()->setRGBFillColor(1, 1, 1, 1);
            layer->getContext()->fillRect(CGRectMake(0, 0, s.width, s.height));
        }
    }
    resizePage({kDefaultWidth, kDefaultHeight}, kStretchNone);
    mLayers.composeFixed();
    setNeedsDisplay();
    if (mbStartShare) {
        undo();
        sendUndoCmd();
        performAfterDelay(1.0, [this] { sendSetCanvasFilePacket(true); });
    }
}

CGPoint SbCanvas::adjustNormalPoint(CGPoint viewPoint) const {
    CGPoint p = ViewToCanvas(viewPoint, scrollPosition(), margins());
    // A region being selected stays on the page.
    if (mnType == kRegionSelect && mgraph) {
        p.x = std::clamp<double>(p.x, 0, mnCanvasWidth);
        p.y = std::clamp<double>(p.y, 0, mnCanvasHeight);
    }
    return p;
}

CGRect SbCanvas::adjustUpdateRect(CGRect canvasRect) const {
    return CanvasToView(canvasRect, scrollPosition(), margins());
}

CGRect SbCanvas::viewRect2CanvasRect(CGRect viewRect) const {
    return ViewRectToCanvas(viewRect, scrollPosition(), margins(), pageSize());
}

void SbCanvas::recomputeMargins() {
    const CGRect b = bounds();
    mnCanvasMarginX = MarginFor(static_cast<int>(b.size.width), mnCanvasWidth);
    mnCanvasMarginY = MarginFor(static_cast<int>(b.size.height), mnCanvasHeight);
}

void SbCanvas::adjustScroll() {
    const CGRect b = bounds();
    mnScrollPosX = AdjustScroll(mnScrollPosX, static_cast<int>(b.size.width), mnCanvasWidth);
    mnScrollPosY = AdjustScroll(mnScrollPosY, static_cast<int>(b.size.height), mnCanvasHeight);
}

void SbCanvas::layoutSubviews() {
    recomputeMargins();
    setStretchRectsCanvasHeight(mnCanvasWidth, mnCanvasHeight);
    adjustScroll();
    // The page moved in the view: the finish button goes along with its shape.
    if (!mFinishOperareView->isHidden()) showFinishOperationView();
    fontSetView_->followArea();
}

void SbCanvas::moveCanvasOffsetY(int dx, int dy) {
    const CGSize view = frame().size;
    mnScrollPosX = DragScroll(mnScrollPosX, dx, static_cast<int>(view.width), mnCanvasWidth);
    mnScrollPosY = DragScroll(mnScrollPosY, dy, static_cast<int>(view.height), mnCanvasHeight);
    if (mnScrollPosX != 0) mnCanvasMarginX = 0;
    if (mnScrollPosY != 0) mnCanvasMarginY = 0;
    setNeedsDisplay();
}

void SbCanvas::ensureLayers() {
    if (mLayers.exists()) return;
    const PageSize size = mnCanvasWidth > 0 && mnCanvasHeight > 0
                              ? pageSize()
                              : PageSize{kDefaultWidth, kDefaultHeight};
    if (!mLayers.create(size)) return;
    drawCanvasFileWidthHeight(size.width, size.height);
}

void SbCanvas::showFixedLayer() {
    if (curContext) {
        curContext->drawLayerAtPoint(CGPointZero, mLayers.fixed());
    } else {
        setNeedsDisplay();
    }
}

void SbCanvas::drawRect(CGRect dirty) {
    ensureLayers();
    CGContext* view = UIGraphicsGetCurrentContext();
    if (!view) return;
    view->saveGState();
    view->clipToRect(dirty);
    const CGSize bounds = this->bounds().size;
    CGRect shown = CGRectZero;  // the page's visible part, view coordinates
    if (mLayers.exists() && mnCanvasWidth > 0 && mnCanvasHeight > 0 && frameContext()) {
        const CGRect rc = viewRect2CanvasRect(dirty);
        const CGSize page = CGSizeMake(mnCanvasWidth, mnCanvasHeight);
        curContext = mFrame.get();
        curContext->saveGState();
        curContext->clipToRect(rc);
        curContext->drawLayerAtPoint(CGPointZero, mLayers.fixed());

        CGRect v = CGRectMake(mnCanvasMarginX, mnCanvasMarginY, bounds.width - 2 * mnCanvasMarginX,
                              bounds.height - 2 * mnCanvasMarginY);
        CGRect c = CGRectMake(mnScrollPosX, mnScrollPosY, v.size.width, v.size.height);
        if (c.origin.x < 0) {
            v.origin.x -= c.origin.x;
            c.origin.x = 0;
        }
        if (c.origin.y < 0) {
            v.origin.y -= c.origin.y;
            c.origin.y = 0;
        }

        if (mbCanvasResized) {
            mGraphManager.SetCanvasSize(page);
            mbCanvasResized = false;
        }
        CGLayer* fixed = mLayers.fixed();
        CGLayer* fore = mLayers.fore();
        CGLayer* back = mLayers.back();
        const CGRect clip = ClampToPage(rc, pageSize());
        mGraphManager.DrawGraphics(fixed->getContext(), fore->getContext(), back->getContext(),
                                   curContext, fixed, fore, back, clip);
        {
            std::lock_guard<std::recursive_mutex> guard(mLock);
            if (mgraph)
                mgraph->drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
                    fixed->getContext(), fore->getContext(), back->getContext(), curContext, fixed,
                    fore, back, clip);
        }
        curContext->restoreGState();
        curContext = nullptr;

        const double fw =
            c.origin.x + v.size.width > mnCanvasWidth ? mnCanvasWidth - c.origin.x : v.size.width;
        const double fh = c.origin.y + v.size.height > mnCanvasHeight ? mnCanvasHeight - c.origin.y
                                                                      : v.size.height;
        shown = CGRectMake(v.origin.x, v.origin.y, std::max(0.0, fw), std::max(0.0, fh));
        view->saveGState();
        view->clipToRect(shown);
        // The frame's pixels as they are: no copy between composing and showing.
        const fnd::Ref<CGImage> frame = CGImage::createWithBuffer(
            CGBitmapContextGetData(mFrame.get()), CGBitmapContextGetWidth(mFrame.get()),
            CGBitmapContextGetHeight(mFrame.get()), CGBitmapContextGetBytesPerRow(mFrame.get()),
            gfx::kPaintFormat, RowOrder::TopDown, [](void*) {});
        if (frame)
            view->drawImage(CGRectMake(v.origin.x - c.origin.x, v.origin.y - c.origin.y,
                                       mnCanvasWidth, mnCanvasHeight),
                            frame.get());
        view->restoreGState();
    }
    paintGreyBands(view, shown);
    if (mnCanvasId == 1 && mbCanStretch) {
        drawStretchRect(view);
        if (mbStretchCanvas) {
            drawStretchFrame(view);
            drawStretchTouch(view);
        }
    }
    view->restoreGState();
}

CGContext* SbCanvas::frameContext() {
    const auto w = static_cast<size_t>(mnCanvasWidth), h = static_cast<size_t>(mnCanvasHeight);
    if (!mFrame || CGBitmapContextGetWidth(mFrame.get()) != w ||
        CGBitmapContextGetHeight(mFrame.get()) != h)
        mFrame = CGBitmapContextCreate(nullptr, w, h, 8, 0, gfx::kPaintFormat);
    return mFrame.get();
}

void SbCanvas::paintGreyBands(CGContext* c, CGRect page) const {
    const CGSize b = bounds().size;
    const double left = page.origin.x, top = page.origin.y;
    const double right = left + page.size.width, bottom = top + page.size.height;
    c->saveGState();
    c->setShouldAntialias(true);
    c->setRGBFillColor(128 / 255.0, 128 / 255.0, 128 / 255.0, 1);
    const CGRect bands[] = {CGRectMake(0, 0, left, b.height),
                            CGRectMake(right, 0, b.width - right, b.height),
                            CGRectMake(left, 0, right - left, top),
                            CGRectMake(left, bottom, right - left, b.height - bottom)};
    for (const CGRect& band : bands)
        if (band.size.width > 0 && band.size.height > 0) c->fillRect(band);
    c->restoreGState();
}

std::vector<uint8_t> SbCanvas::getImageData(const UIImage* image) {
    const fnd::Data data = gfx::imageData(image, PixelFormat::RGBA8888Premultiplied);
    return {data.begin(), data.end()};
}

fnd::Ref<UIImage> SbCanvas::reSizeImageToSize(const UIImage* image, CGSize size) {
    return gfx::scaledImage(image, size, gfx::ScaleMode::Stretch);
}

fnd::Ref<UIImage> SbCanvas::getImageFromWidthRect(const UIImage* image, CGRect rect) {
    if (!image || !image->CGImage()) return nullptr;
    fnd::Ref<CGImage> part = image->CGImage()->createWithImageInRect(rect);
    return part ? UIImage::imageWithCGImage(std::move(part)) : nullptr;
}
