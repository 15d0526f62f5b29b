// Bitmap contexts over pixel memory, the per-thread image-context stack and pixel access.
#include "Platform/Graphics/Bitmap.h"

#include <cmath>
#include <cstring>

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/src/QtBridge_p.h"

using namespace gfx::detail;

namespace {

// The same caps as the image type: 32768 pixels a side, 1 GiB of pixels.
constexpr size_t kMaxSide = 32768;
constexpr size_t kMaxBytes = size_t{1} << 30;

ContextData* bitmapData(CGContext* c) { return (c && c->data().isBitmap) ? &c->data() : nullptr; }

thread_local std::vector<fnd::Ref<CGContext>> t_contextStack;
thread_local std::vector<CGContext*> t_imageContexts;  // those the Begin calls made

}  // namespace

fnd::Ref<CGContext> CGBitmapContextCreate(void* data, size_t width, size_t height,
                                          size_t bitsPerComponent, size_t bytesPerRow,
                                          PixelFormat format, RowOrder order) {
    const size_t bpp = bytesPerPixel(format);
    if (bytesPerRow == 0 && width <= kMaxSide) bytesPerRow = width * bpp;
    if (bitsPerComponent != 8 || width == 0 || height == 0 || width > kMaxSide ||
        height > kMaxSide || bytesPerRow < width * bpp || bytesPerRow > kMaxBytes / height ||
        bytesPerRow > static_cast<size_t>(INT32_MAX)) {
        fnd::diag(fnd::DiagLevel::Error, "ui",
                  "bitmap context %zux%zu, %zu bits, %zu bytes a row refused", width, height,
                  bitsPerComponent, bytesPerRow);
        return nullptr;
    }
    auto d = std::make_unique<ContextData>();
    if (!data) {
        d->ownedPixels.reset(new (std::nothrow) uint8_t[bytesPerRow * height]());
        if (!d->ownedPixels) return nullptr;
        data = d->ownedPixels.get();
    }
    d->pixels = static_cast<uint8_t*>(data);
    d->width = width;
    d->height = height;
    d->bytesPerRow = bytesPerRow;
    d->format = format;
    d->order = order;
    d->isBitmap = true;
    d->image = QImage(d->pixels, static_cast<int>(width), static_cast<int>(height),
                      static_cast<qsizetype>(bytesPerRow), toQFormat(format));
    setStandardDpi(d->image);
    d->deviceRect = QRectF(0, 0, static_cast<double>(width), static_cast<double>(height));
    if (order == RowOrder::BottomUp) {
        d->base.translate(0, static_cast<double>(height));
        d->base.scale(1, -1);
    }
    d->ownedPainter = std::make_unique<QPainter>();
    if (!d->ownedPainter->begin(&d->image)) {
        fnd::diag(fnd::DiagLevel::Error, "ui", "cannot paint on a %zux%zu bitmap", width, height);
        return nullptr;
    }
    d->painter = d->ownedPainter.get();
    return fnd::Ref<CGContext>(new CGContext(std::move(d)));
}

void* CGBitmapContextGetData(CGContext* c) {
    ContextData* d = bitmapData(c);
    return d ? d->pixels : nullptr;
}
size_t CGBitmapContextGetWidth(CGContext* c) {
    ContextData* d = bitmapData(c);
    return d ? d->width : 0;
}
size_t CGBitmapContextGetHeight(CGContext* c) {
    ContextData* d = bitmapData(c);
    return d ? d->height : 0;
}
size_t CGBitmapContextGetBytesPerRow(CGContext* c) {
    ContextData* d = bitmapData(c);
    return d ? d->bytesPerRow : 0;
}

fnd::Ref<CGImage> CGBitmapContextCreateImage(CGContext* c) {
    ContextData* d = bitmapData(c);
    if (!d) return nullptr;
    return CGImage::createWithBytes(d->pixels, d->width, d->height, d->bytesPerRow, d->format,
                                    d->order);
}

// Image contexts.

void UIGraphicsBeginImageContext(CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat /*scale*/) {
    // Image contexts are always 1x (the screen's scale); a fractional size rounds up.
    const double w = std::ceil(std::max(size.width, 0.0)),
                 h = std::ceil(std::max(size.height, 0.0));
    fnd::Ref<CGContext> c;
    if (w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide) {
        c = CGBitmapContextCreate(nullptr, static_cast<size_t>(w), static_cast<size_t>(h), 8, 0,
                                  gfx::kPaintFormat);
    } else {
        fnd::diag(fnd::DiagLevel::Error, "ui", "image context of %gx%g refused", size.width,
                  size.height);
    }
    if (c && opaque) {
        c->setRGBFillColor(1, 1, 1, 1);
        c->fillRect(CGRectMake(0, 0, w, h));
        c->setRGBFillColor(0, 0, 0, 1);
    }
    // A refused context still takes a stack slot so that End stays paired with Begin.
    t_imageContexts.push_back(c.get());
    t_contextStack.push_back(c);
}

CGContext* UIGraphicsGetCurrentContext() {
    return t_contextStack.empty() ? nullptr : t_contextStack.back().get();
}

fnd::Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c || t_imageContexts.empty() || t_imageContexts.back() != c) return nullptr;
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(c));
}

void UIGraphicsEndImageContext() {
    if (t_imageContexts.empty() || t_contextStack.empty() ||
        t_contextStack.back().get() != t_imageContexts.back()) {
        fnd::diag(fnd::DiagLevel::Error, "ui", "UIGraphicsEndImageContext without its Begin");
        return;
    }
    t_imageContexts.pop_back();
    t_contextStack.pop_back();
}

void UIGraphicsPushContext(CGContext* context) { t_contextStack.emplace_back(context); }

void UIGraphicsPopContext() {
    if (t_contextStack.empty()) {
        fnd::diag(fnd::DiagLevel::Error, "ui", "UIGraphicsPopContext on an empty stack");
        return;
    }
    t_contextStack.pop_back();
}

// Pixel access.

namespace gfx {

uint32_t PixelAccess::pixelAt(int64_t x, int64_t y) const {
    if (!data || !contains(x, y)) return 0;
    const uint8_t* p =
        data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * bytesPerPixel(format);
    if (format == PixelFormat::Gray8) return p[0];
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PixelAccess::setPixel(int64_t x, int64_t y, uint32_t v) {
    if (!data || !contains(x, y)) return;
    uint8_t* p =
        data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * bytesPerPixel(format);
    p[0] = static_cast<uint8_t>(v);
    if (format == PixelFormat::Gray8) return;
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

PixelAccess pixelAccess(CGContext* c) {
    ContextData* d = bitmapData(c);
    if (!d) return {};
    return {d->pixels, d->width, d->height, d->bytesPerRow, d->format};
}

uint32_t packRGBA(const UIColor* c) {
    if (!c) return 0;
    auto byte = [](CGFloat v) {
        return static_cast<uint32_t>(static_cast<int>(std::clamp(v, 0.0, 1.0) * 255));
    };
    return byte(c->red()) | byte(c->green()) << 8 | byte(c->blue()) << 16 | byte(c->alpha()) << 24;
}

fnd::Data imageData(const UIImage* image, PixelFormat format) {
    if (!image || !image->CGImage()) return {};
    const CGSize size = image->size();
    const auto w = static_cast<size_t>(std::lround(size.width));
    const auto h = static_cast<size_t>(std::lround(size.height));
    fnd::Data out(w * h * bytesPerPixel(format), 0);
    fnd::Ref<CGContext> c =
        CGBitmapContextCreate(out.data(), w, h, 8, w * bytesPerPixel(format), format);
    if (!c) return {};
    drawImageInContext(c.get(), image,
                       CGRectMake(0, 0, static_cast<double>(w), static_cast<double>(h)));
    c = nullptr;  // ends the painter before the bytes leave
    return out;
}

}  // namespace gfx
