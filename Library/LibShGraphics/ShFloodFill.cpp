#include "Library/LibShGraphics/ShFloodFill.h"

#include <algorithm>
#include <cstring>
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
    // The fill covers the canvas, whatever size the layer was rendered at: a larger picture is
    // cut to the canvas's rows, a smaller one fills nothing.
    const size_t w = static_cast<size_t>(std::max(mnCanvasWidth, 0));
    const size_t h = static_cast<size_t>(std::max(mnCanvasHeight, 0));
    const size_t pictureWidth = picture->CGImage()->width();
    if (w == 0 || h == 0 || pictureWidth < w || samples.size() / 4 / pictureWidth < h) return;
    if (pictureWidth != w) {
        for (size_t y = 1; y < h; ++y)
            std::memmove(samples.data() + y * w * 4, samples.data() + y * pictureWidth * 4, w * 4);
    }

    std::unique_ptr<uint32_t[]> result(new uint32_t[w * h]());
    const int seedX = shg::toInt(mptArray[0].x), seedY = shg::toInt(mptArray[0].y);
    // A seed off the canvas fills nothing but still gives a (transparent) result; a seed on
    // the fill colour gives none.
    const bool onCanvas = seedX >= 0 && seedY >= 0 && static_cast<size_t>(seedX) < w &&
                          static_cast<size_t>(seedY) < h;
    if (onCanvas &&
        ScanLineFill::fill(reinterpret_cast<uint32_t*>(samples.data()), result.get(),
                           static_cast<int>(w), static_cast<int>(h), seedX, seedY, fillValue) == 0)
        return;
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
    // A bitmap from a member whose canvas has another size is scaled onto ours.
    const CGRect all{{0, 0},
                     {static_cast<CGFloat>(mnCanvasWidth), static_cast<CGFloat>(mnCanvasHeight)}};
    for (CGContext* c : {fore, fixed, current})
        if (c) c->drawImage(all, mbitmap->CGImage());
}

void ShFloodFill::drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
    CGContext* fixedContext, CGContext* foreContext, CGContext*, CGContext* currentContext,
    CGLayer* fixedLayer, CGLayer*, CGLayer*, CGRect) {
    if (mnAddPoints == 0 || !mbFinish) return;
    // Computed from the picture it is committed onto: a preview has none yet.
    if (!fixedContext && !foreContext) return;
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
