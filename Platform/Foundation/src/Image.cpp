#include "Platform/Foundation/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "Platform/Foundation/Error.h"

size_t bytesPerPixel(PixelFormat f) { return f == PixelFormat::Gray8 ? 1 : 4; }

namespace {

// Largest picture we accept from any caller: 32768 pixels a side, 1 GiB of pixels.
constexpr size_t kMaxSide = 32768;
constexpr size_t kMaxBytes = size_t{1} << 30;

bool sizesValid(size_t width, size_t height, size_t bytesPerRow, PixelFormat format) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    if (bytesPerRow < width * bytesPerPixel(format)) return false;
    return bytesPerRow <= kMaxBytes / height;
}

}  // namespace

fnd::Ref<CGImage> CGImage::createWithBytes(const void* data, size_t width, size_t height,
                                           size_t bytesPerRow, PixelFormat format, RowOrder order) {
    if (!data || !sizesValid(width, height, bytesPerRow, format)) {
        fnd::diag(fnd::DiagLevel::Error, "media", "CGImage %zux%zu with %zu bytes a row refused",
                  width, height, bytesPerRow);
        return nullptr;
    }
    fnd::Ref<CGImage> img(new CGImage);
    img->m_data = new uint8_t[bytesPerRow * height];
    std::memcpy(img->m_data, data, bytesPerRow * height);
    img->m_width = width;
    img->m_height = height;
    img->m_bytesPerRow = bytesPerRow;
    img->m_format = format;
    img->m_order = order;
    return img;
}

fnd::Ref<CGImage> CGImage::createWithBuffer(void* data, size_t width, size_t height,
                                            size_t bytesPerRow, PixelFormat format, RowOrder order,
                                            ReleaseFn release) {
    if (!data || !sizesValid(width, height, bytesPerRow, format)) {
        fnd::diag(fnd::DiagLevel::Error, "media", "CGImage %zux%zu with %zu bytes a row refused",
                  width, height, bytesPerRow);
        return nullptr;
    }
    fnd::Ref<CGImage> img(new CGImage);
    img->m_data = static_cast<uint8_t*>(data);
    img->m_width = width;
    img->m_height = height;
    img->m_bytesPerRow = bytesPerRow;
    img->m_format = format;
    img->m_order = order;
    img->m_release = release ? std::move(release) : [](void*) {};
    return img;
}

CGImage::~CGImage() {
    if (m_release) {
        m_release(m_data);
    } else {
        delete[] m_data;
    }
}

fnd::Data CGImage::dataCopy() const { return fnd::Data(m_data, m_data + m_bytesPerRow * m_height); }

fnd::Ref<CGImage> CGImage::createWithImageInRect(CGRect rect) const {
    const CGRect bounds =
        CGRectMake(0, 0, static_cast<CGFloat>(m_width), static_cast<CGFloat>(m_height));
    const CGRect r = CGRectIntegral(CGRectIntersection(CGRectStandardize(rect), bounds));
    if (CGRectIsEmpty(r)) return nullptr;
    const size_t x0 = static_cast<size_t>(r.origin.x), y0 = static_cast<size_t>(r.origin.y);
    const size_t w = static_cast<size_t>(r.size.width), h = static_cast<size_t>(r.size.height);
    const size_t bpp = bytesPerPixel(m_format);
    fnd::Data out(w * bpp * h);
    for (size_t row = 0; row < h; ++row) {
        // Picture row y lives in buffer row H-1-y when the buffer is stored bottom-up.
        const size_t pictureRow = y0 + row;
        const size_t srcRow = m_order == RowOrder::TopDown ? pictureRow : m_height - 1 - pictureRow;
        std::memcpy(out.data() + row * w * bpp, m_data + srcRow * m_bytesPerRow + x0 * bpp,
                    w * bpp);
    }
    return createWithBytes(out.data(), w, h, w * bpp, m_format, RowOrder::TopDown);
}

// ---- UIImage ----

fnd::Ref<UIImage> UIImage::imageWithCGImage(fnd::Ref<::CGImage> image) {
    return imageWithCGImageScaleOrientation(std::move(image), 1.0, UIImageOrientationUp);
}

fnd::Ref<UIImage> UIImage::imageWithCGImageScaleOrientation(fnd::Ref<::CGImage> image,
                                                            CGFloat scale,
                                                            UIImageOrientation orientation) {
    if (!image) return nullptr;
    auto img = fnd::make<UIImage>();
    img->m_image = std::move(image);
    img->m_scale = scale > 0 ? scale : 1.0;
    img->m_orientation =
        (orientation >= 0 && orientation <= 7) ? orientation : UIImageOrientationUp;
    return img;
}

fnd::Ref<UIImage> UIImage::imageWithData(const fnd::Data& data) {
    fnd::Ref<::CGImage> decoded = fnd::decodeImage(data);
    return decoded ? imageWithCGImage(std::move(decoded)) : nullptr;
}

fnd::Ref<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    auto data = fnd::Data::dataWithContentsOfFile(path);
    if (!data) return nullptr;
    return imageWithData(*data);
}

CGSize UIImage::size() const {
    const CGFloat w = static_cast<CGFloat>(m_image->width()) / m_scale;
    const CGFloat h = static_cast<CGFloat>(m_image->height()) / m_scale;
    switch (m_orientation) {
        case UIImageOrientationLeft:
        case UIImageOrientationRight:
        case UIImageOrientationLeftMirrored:
        case UIImageOrientationRightMirrored:
            return {h, w};
        default:
            return {w, h};
    }
}

fnd::Ref<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets insets) const {
    return resizableImageWithCapInsetsResizingMode(insets, UIImageResizingModeTile);
}

fnd::Ref<UIImage> UIImage::resizableImageWithCapInsetsResizingMode(UIEdgeInsets insets,
                                                                   UIImageResizingMode mode) const {
    auto img = imageWithCGImageScaleOrientation(m_image, m_scale, m_orientation);
    img->m_capInsets = insets;
    img->m_resizingMode = mode;
    return img;
}

fnd::Ref<UIImage> UIImage::stretchableImageWithLeftCapWidthTopCapHeight(NSInteger left,
                                                                        NSInteger top) const {
    // The platform stretches the one column and row after the caps.
    const CGSize s = size();
    const CGFloat l = static_cast<CGFloat>(std::max<NSInteger>(0, left));
    const CGFloat t = static_cast<CGFloat>(std::max<NSInteger>(0, top));
    UIEdgeInsets insets{t, l, 0, 0};
    if (left > 0) insets.right = std::max(0.0, s.width - l - 1);
    if (top > 0) insets.bottom = std::max(0.0, s.height - t - 1);
    return resizableImageWithCapInsetsResizingMode(insets, UIImageResizingModeStretch);
}

namespace fnd {

namespace {
std::mutex g_decoderMutex;
ImageDecoder& decoderSlot() {
    static auto* d = new ImageDecoder;
    return *d;
}
}  // namespace

void setImageDecoder(ImageDecoder decoder) {
    std::lock_guard<std::mutex> guard(g_decoderMutex);
    decoderSlot() = std::move(decoder);
}

Ref<CGImage> decodeImage(const Data& data) {
    ImageDecoder decoder;
    {
        std::lock_guard<std::mutex> guard(g_decoderMutex);
        decoder = decoderSlot();
    }
    if (!decoder) {
        diag(DiagLevel::Error, "resources", "no image codecs installed (headless): cannot decode");
        return nullptr;
    }
    return decoder(data);
}

}  // namespace fnd
