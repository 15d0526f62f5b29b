// Bitmap contexts over pixel memory and direct pixel access (the flood fill, the fill-point
// magnifier, the spray gun). One thread at a time per buffer.
#pragma once

#include "Platform/Graphics/Context.h"

#include <cstdint>

// bitsPerComponent must be 8; bytesPerRow 0 means packed rows. With data == nullptr the
// context owns a zeroed buffer; otherwise the caller's buffer must outlive the context.
// A BottomUp context draws through a flip, so buffer row 0 is the bottom of the picture.
// nullptr (and a diag error) for inconsistent sizes.
fnd::Ref<CGContext> CGBitmapContextCreate(void* data, size_t width, size_t height,
                                          size_t bitsPerComponent, size_t bytesPerRow,
                                          PixelFormat format, RowOrder order = RowOrder::TopDown);
void* CGBitmapContextGetData(CGContext* c);  // nullptr for other contexts
size_t CGBitmapContextGetWidth(CGContext* c);
size_t CGBitmapContextGetHeight(CGContext* c);
size_t CGBitmapContextGetBytesPerRow(CGContext* c);
fnd::Ref<CGImage> CGBitmapContextCreateImage(CGContext* c);  // a copy, same row order

namespace gfx {

// The format of the buffers Graphics makes for itself (image contexts, layers, scaled
// images): Qt's native premultiplied word order, painted several times faster than RGBA
// bytes. Images made from them carry it; read pixels through imageData to get another.
inline constexpr PixelFormat kPaintFormat = PixelFormat::BGRA8888Premultiplied;

// One pixel is its memory bytes read as a little-endian word: R + G·2^8 + B·2^16 + A·2^24 for
// the RGBA formats. Reads outside the buffer give 0; writes outside it are ignored.
struct PixelAccess {
    uint8_t* data = nullptr;
    size_t width = 0, height = 0, stride = 0;
    PixelFormat format = PixelFormat::RGBA8888Premultiplied;

    uint32_t pixelAt(int64_t x, int64_t y) const;
    void setPixel(int64_t x, int64_t y, uint32_t value);
    bool contains(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < width &&
               static_cast<uint64_t>(y) < height;
    }
};
PixelAccess pixelAccess(CGContext* bitmapContext);

// A colour packed as the pixels are: int(component × 255) per byte, R G B A in memory.
uint32_t packRGBA(const UIColor* c);

// The image drawn upright into a new zeroed top-down buffer of its own size (rows of
// width × bytes-per-pixel). Empty when the image is null.
fnd::Data imageData(const UIImage* image, PixelFormat format);

}  // namespace gfx
