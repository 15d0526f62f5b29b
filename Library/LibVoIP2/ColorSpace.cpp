#include "Library/LibVoIP2/ColorSpace.h"

namespace VoIP2 {

using namespace fourcc;

namespace {
// Four bytes a pixel at the widest picture; keeps stride x height (x 1.5) within 32 bits.
constexpr int32_t kMaxStride = kMaxPictureDimension * 4;
}  // namespace

bool ColorSpaceIsPlanar(uint32_t code) { return code == kI420 || code == kIYUV || code == kYV12; }

int32_t ColorSpaceBytesPerPixel(uint32_t code) {
    switch (code) {
        case kRG32:
        case kARGB:
        case kBG32:
            return 4;
        case kRG24:
            return 3;
        case kRG16:
        case kRG15:
        case kYUY2:
        case kYUYV:
        case kYVYU:
        case kUYVY:
        case kVYUY:
            return 2;
        case kGRAY:
        case kI420:
        case kIYUV:
        case kYV12:
            return 1;
        default:
            return 0;
    }
}

int32_t ColorSpaceGetMinStride(uint32_t code, int32_t width) {
    if (code == kBG32 || width <= 0 || width > kMaxPictureDimension) return 0;
    if (ColorSpaceIsPlanar(code) && (width & 1) != 0) return 0;
    const int32_t row = width * ColorSpaceBytesPerPixel(code);
    return (row + 3) & ~3;
}

int32_t ColorSpaceGetBitmapSizeByStride(uint32_t code, int32_t stride, int32_t height) {
    if (stride <= 0 || stride > kMaxStride || height <= 0 || height > kMaxPictureDimension) {
        return 0;
    }
    if (ColorSpaceIsPlanar(code)) {
        if ((stride & 1) != 0 || (height & 1) != 0) return 0;
        return stride * height + 2 * ((stride / 2) * (height / 2));
    }
    return stride * height;
}

int32_t ColorSpaceGetBitmapSizeByDim(uint32_t code, int32_t width, int32_t height) {
    return ColorSpaceGetBitmapSizeByStride(code, ColorSpaceGetMinStride(code, width), height);
}

}  // namespace VoIP2
