// Image data: CGImage (a pixel buffer with its format and row order) and UIImage (a CGImage
// with scale, orientation and resizing caps). Immutable once made and shareable across
// threads, except that a buffer wrapped by createWithBuffer stays its owner's to write.
// Decoding files needs the codecs Graphics installs (setImageDecoder); without them the
// loaders answer nullptr with a diag error.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <string>

class NSBundle;

enum class PixelFormat { RGBA8888Premultiplied, RGBA8888, RGBX8888, BGRA8888Premultiplied, Gray8 };
enum class RowOrder { TopDown, BottomUp };

size_t bytesPerPixel(PixelFormat f);

class CGImage : public NSObject {
public:
    using ReleaseFn = std::function<void(void*)>;
    // Copies the pixels; nullptr when the sizes are inconsistent.
    static fnd::Ref<CGImage> createWithBytes(const void* data, size_t width, size_t height,
                                             size_t bytesPerRow, PixelFormat format,
                                             RowOrder order = RowOrder::TopDown);
    // Wraps the caller's buffer without copying; `release` runs when the image dies.
    static fnd::Ref<CGImage> createWithBuffer(void* data, size_t width, size_t height,
                                              size_t bytesPerRow, PixelFormat format,
                                              RowOrder order, ReleaseFn release);
    ~CGImage() override;

    // A copy of the part inside `rect` (clamped to the image, in picture coordinates).
    fnd::Ref<CGImage> createWithImageInRect(CGRect rect) const;

    size_t width() const { return m_width; }
    size_t height() const { return m_height; }
    size_t bytesPerRow() const { return m_bytesPerRow; }
    PixelFormat pixelFormat() const { return m_format; }
    RowOrder rowOrder() const { return m_order; }
    fnd::Data dataCopy() const;
    const uint8_t* bytes() const { return m_data; }  // bytesPerRow * height bytes

private:
    CGImage() = default;
    uint8_t* m_data = nullptr;
    size_t m_width = 0, m_height = 0, m_bytesPerRow = 0;
    PixelFormat m_format = PixelFormat::RGBA8888Premultiplied;
    RowOrder m_order = RowOrder::TopDown;
    ReleaseFn m_release;  // empty: m_data is ours (new[])
};

enum UIImageOrientation : int {
    UIImageOrientationUp = 0,
    UIImageOrientationDown = 1,
    UIImageOrientationLeft = 2,
    UIImageOrientationRight = 3,
    UIImageOrientationUpMirrored = 4,
    UIImageOrientationDownMirrored = 5,
    UIImageOrientationLeftMirrored = 6,
    UIImageOrientationRightMirrored = 7,
};
enum UIImageResizingMode : int { UIImageResizingModeTile = 0, UIImageResizingModeStretch = 1 };

class UIImage : public NSObject {
public:
    // Bundle lookup (Bundle.h rules), cached per (bundle, name).
    static fnd::Ref<UIImage> imageNamed(const std::string& name);
    static fnd::Ref<UIImage> imageNamedInBundle(const std::string& name, NSBundle* bundle);
    static fnd::Ref<UIImage> imageWithContentsOfFile(const std::string& path);
    static fnd::Ref<UIImage> imageWithData(const fnd::Data& data);
    static fnd::Ref<UIImage> imageWithCGImage(fnd::Ref<::CGImage> image);
    static fnd::Ref<UIImage> imageWithCGImageScaleOrientation(fnd::Ref<::CGImage> image,
                                                              CGFloat scale,
                                                              UIImageOrientation orientation);

    CGSize size() const;  // oriented, in points
    CGFloat scale() const { return m_scale; }
    UIImageOrientation imageOrientation() const { return m_orientation; }
    ::CGImage* CGImage() const { return m_image.get(); }

    fnd::Ref<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets) const;
    fnd::Ref<UIImage> resizableImageWithCapInsetsResizingMode(UIEdgeInsets insets,
                                                              UIImageResizingMode mode) const;
    fnd::Ref<UIImage> stretchableImageWithLeftCapWidthTopCapHeight(NSInteger left,
                                                                   NSInteger top) const;
    UIEdgeInsets capInsets() const { return m_capInsets; }
    UIImageResizingMode resizingMode() const { return m_resizingMode; }

private:
    fnd::Ref<::CGImage> m_image;
    CGFloat m_scale = 1;
    UIImageOrientation m_orientation = UIImageOrientationUp;
    UIEdgeInsets m_capInsets{};
    UIImageResizingMode m_resizingMode = UIImageResizingModeTile;
};

namespace fnd {
// Installed by Graphics: turns encoded bytes (PNG, JPEG) into pixels. Any thread.
using ImageDecoder = std::function<Ref<CGImage>(const Data&)>;
void setImageDecoder(ImageDecoder decoder);
Ref<CGImage> decodeImage(const Data& data);  // nullptr and a diag error without a decoder
}  // namespace fnd
