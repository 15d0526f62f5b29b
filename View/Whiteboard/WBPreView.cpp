#include "View/Whiteboard/WBPreView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/Path.h"

namespace {

constexpr CGFloat kMarkerSide = 4;
constexpr CGFloat kBorderCornerRadius = 3;

// The window's start on one axis: inside [0, limit] when the picture is wide enough.
CGFloat ClampWindowStart(CGFloat start, CGFloat limit) {
    if (start < 0) return 0;
    const CGFloat excess = start + WBPreView::kWindowSide - std::trunc(limit);
    return excess > 0 ? start - std::trunc(excess) : start;
}

}  // namespace

UIView* WBPreView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    return this;
}

void WBPreView::setPreViewImage(fnd::Ref<UIImage> image) {
    mPreImage = std::move(image);
    if (!mPreImage) return;
    preViewImageData = getImageData(mPreImage.get());
    const ::CGImage* cg = mPreImage->CGImage();
    preViewImageSize = cg ? CGSizeMake(CGFloat(cg->width()), CGFloat(cg->height())) : CGSizeZero;
}

void WBPreView::updatePreViewWithPoint(CGPoint p) {
    mptFocus = p;
    setNeedsDisplay();
}

CGRect WBPreView::innerRect() const { return CGRectInset(bounds(), kBorderInset, kBorderInset); }

CGRect WBPreView::windowRect() const {
    const CGSize size = mPreImage ? mPreImage->size() : CGSizeZero;
    const CGFloat half = kWindowSide / 2;
    return CGRectMake(ClampWindowStart(mptFocus.x - half, size.width),
                      ClampWindowStart(mptFocus.y - half, size.height), kWindowSide, kWindowSide);
}

CGPoint WBPreView::markerOrigin() const {
    const CGRect inner = innerRect();
    const CGRect window = windowRect();
    return CGPointMake(
        inner.origin.x + (mptFocus.x - window.origin.x) * inner.size.width / kWindowSide,
        inner.origin.y + (mptFocus.y - window.origin.y) * inner.size.height / kWindowSide);
}

fnd::Data WBPreView::getImageData(const UIImage* image) {
    return gfx::imageData(image, PixelFormat::RGBA8888Premultiplied);
}

fnd::Ref<UIImage> WBPreView::getImagePartsFromWidthRect(const UIImage* image, CGRect rect) {
    UIGraphicsBeginImageContextWithOptions(rect.size, false, 1);
    gfx::drawAtPoint(image, CGPointMake(-rect.origin.x, -rect.origin.y));
    fnd::Ref<UIImage> part = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return part;
}

fnd::Ref<UIColor> WBPreView::GetImageColorAtPointXPointYFromImageOfImageSize(
    int x, int y, const fnd::Data& pixels, CGSize size) {
    const double index = std::trunc(size.width * y + x);
    const double count = std::trunc(size.width) * std::trunc(size.height);
    if (index < 0 || index >= count || (index + 1) * 4 > double(pixels.size())) {
        return UIColor::whiteColor();
    }
    const uint8_t* p = pixels.data() + size_t(index) * 4;
    return UIColor::colorWithRedGreenBlueAlpha(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0,
                                               p[3] / 255.0);
}

void WBPreView::drawBorder(CGContext* c) const {
    c->saveGState();
    c->setLineWidth(kBorderInset);
    c->setShouldAntialias(true);
    c->setRGBStrokeColor(1, 165 / 255.0, 0, 1);
    c->addPath(UIBezierPath::bezierPathWithRoundedRectCornerRadius(innerRect(), kBorderCornerRadius)
                   ->CGPath());
    c->strokePath();
    c->restoreGState();
}

void WBPreView::drawMarker(CGContext* c) const {
    c->saveGState();
    c->setLineWidth(1);
    c->setShouldAntialias(true);
    c->setStrokeColorWithColor(mpFocusColor.get());
    const CGPoint origin = markerOrigin();
    c->strokeRect(CGRectMake(origin.x, origin.y, kMarkerSide, kMarkerSide));
    c->restoreGState();
}

void WBPreView::drawRect(CGRect /*dirty*/) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    drawBorder(c);
    if (!mPreImage) return;
    const CGRect inner = innerRect();
    c->saveGState();
    c->setInterpolationQuality(kCGInterpolationNone);  // each picture point as a crisp block
    gfx::drawInRect(getImagePartsFromWidthRect(mPreImage.get(), windowRect()).get(), inner);
    c->restoreGState();
    const fnd::Ref<UIColor> under = GetImageColorAtPointXPointYFromImageOfImageSize(
        int(mptFocus.x), int(mptFocus.y), preViewImageData, preViewImageSize);
    mpFocusColor = UIColor::colorWithRedGreenBlueAlpha(1 - under->red(), 1 - under->green(),
                                                       1 - under->blue(), 1);
    drawMarker(c);
    if (mRtIcon) {
        const CGSize s = mRtIcon->size();
        gfx::drawAtPoint(mRtIcon.get(),
                         CGPointMake(CGRectGetMaxX(inner) - s.width, inner.origin.y));
    }
}
