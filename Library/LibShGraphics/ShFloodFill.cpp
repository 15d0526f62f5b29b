#include "Library/LibShGraphics/ShFloodFill.h"

#include <memory>

#include "Library/LibShGraphics/ScanLineFill.h"

void ShFloodFill::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    mbFloodBmpFormed = false;
}

void ShFloodFill::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int) {
    if (action == kShTouchDown) {
        mptArray.assign(1, point);
        mnAddPoints = 1;
        markTapped();
    }
    if (clip) *clip = gfx::unionIgnoringZero(*clip, getUpdateRect());
}

bool ShFloodFill::finishGraph() {
    if (mnAddPoints == 0) return false;
    mbFinish = mbHalfFinish = true;
    return true;
}

CGRect ShFloodFill::getUpdateRect() {
    if (!mbFinish) return CGRectZero;
    return {{0, 0}, {static_cast<CGFloat>(mnCanvasWidth), static_cast<CGFloat>(mnCanvasHeight)}};
}

void ShFloodFill::formFloodfillBmp(const CGLayer* layer) {
    mbFloodBmpFormed = true;
    if (mptArray.empty()) return;
    // Sampled with the same byte order packRGBA packs, or no pixel would ever match.
    const uint32_t fillValue = gfx::packRGBA(mclr.get());
    const fnd::Ref<UIImage> picture = UIImageFromLaye(layer);
    if (!picture || !picture->CGImage()) return;
    fnd::Data samples = gfx::imageData(picture.get(), PixelFormat::RGBA8888Premultiplied);
    const size_t w = picture->CGImage()->width(), h = picture->CGImage()->height();
    if (w == 0 || h == 0 || samples.size() < w * h * 4) return;

    std::unique_ptr<uint32_t[]> result(new uint32_t[w * h]());
    const size_t filled = ScanLineFill::fill(
        reinterpret_cast<uint32_t*>(samples.data()), result.get(), static_cast<int>(w),
        static_cast<int>(h), shg::toInt(mptArray[0].x), shg::toInt(mptArray[0].y), fillValue);
    if (filled == 0) return;
    uint32_t* pixels = result.release();
    fnd::Ref<CGImage> image =
        CGImage::createWithBuffer(pixels, w, h, w * 4, PixelFormat::RGBA8888, RowOrder::TopDown,
                                  [](void* p) { delete[] static_cast<uint32_t*>(p); });
    if (!image) {
        delete[] pixels;
        return;
    }
    mbitmap = UIImage::imageWithCGImage(std::move(image));
}

void ShFloodFill::paintBitmap(CGContext* fore, CGContext* fixed, CGContext* current) const {
    if (!mbitmap || !mbitmap->CGImage()) return;
    const CGRect all{{0, 0},
                     {static_cast<CGFloat>(mbitmap->CGImage()->width()),
                      static_cast<CGFloat>(mbitmap->CGImage()->height())}};
    for (CGContext* c : {fore, fixed, current})
        if (c) c->drawImage(all, mbitmap->CGImage());
}

void ShFloodFill::drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
    CGContext* fixedContext, CGContext* foreContext, CGContext*, CGContext* currentContext,
    CGLayer* fixedLayer, CGLayer*, CGLayer*, CGRect) {
    if (mnAddPoints == 0 || !mbFinish) return;
    if (!mbFloodBmpFormed) formFloodfillBmp(fixedLayer);
    paintBitmap(foreContext, fixedContext, currentContext);
}

void ShFloodFillEx::setFloodFillBitmap(fnd::Ref<UIImage> bitmap) {
    mbitmap = std::move(bitmap);
    mbFinish = true;
}

void ShFloodFillEx::drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
    CGContext* fixedContext, CGContext* foreContext, CGContext*, CGContext* currentContext,
    CGLayer* fixedLayer, CGLayer*, CGLayer*, CGRect) {
    if (mnAddPoints == 0) return;
    if (!mbFloodBmpFormed && mbHalfFinish && ownedByDrawer()) formFloodfillBmp(fixedLayer);
    if (mbFinish) paintBitmap(foreContext, fixedContext, currentContext);
}
