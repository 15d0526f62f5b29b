#include "Library/LibVoIP2/ColorSpaceConverter.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "Library/LibVoIP2/ColorSpace.h"
#include "Library/LibVoIP2/PixelFormatRoutines.h"

namespace VoIP2 {

using namespace fourcc;
using ConvertRoutine = CColorSpaceConverter::ConvertRoutine;

namespace {

// One side of a conversion: the rectangle's first row in memory follows the side's orientation.
struct Side {
    const uint8_t* base;
    int32_t stride, height, x, y;
    bool bottomUp;

    ptrdiff_t FirstRow(int32_t cy) const { return bottomUp ? height - y - cy : y; }

    uint8_t* Packed(int32_t cy, int bytesPerPixel) const {
        return const_cast<uint8_t*>(base) + FirstRow(cy) * stride +
               static_cast<ptrdiff_t>(x) * bytesPerPixel;
    }

    _IMAGE_PLANE Planar(int32_t cy, bool yv12) const {
        uint8_t* start = const_cast<uint8_t*>(base);
        const ptrdiff_t r = FirstRow(cy);
        const ptrdiff_t lumaBytes = static_cast<ptrdiff_t>(height) * stride;
        const int32_t chromaStride = stride / 2;
        const ptrdiff_t chromaOffset = (r / 2) * chromaStride + x / 2;
        uint8_t* first = start + lumaBytes + chromaOffset;
        uint8_t* second = start + (lumaBytes * 5) / 4 + chromaOffset;
        _IMAGE_PLANE plane{start + r * stride + x, stride, first,
                           chromaStride,           second, chromaStride};
        if (yv12) std::swap(plane.u, plane.v);
        return plane;
    }
};

Side SourceSide(const ConvertParams& p) {
    return {p.src, p.srcStride, p.srcHeight, p.srcX, p.srcY, (p.flags & kSourceBottomUp) != 0};
}
Side DestinationSide(const ConvertParams& p) {
    return {p.dst, p.dstStride, p.dstHeight, p.dstX, p.dstY, (p.flags & kDestinationBottomUp) != 0};
}
uint32_t FlipOf(const ConvertParams& p) {
    return ((p.flags & kSourceBottomUp) != 0) != ((p.flags & kDestinationBottomUp) != 0) ? 1 : 0;
}

// Calls a routine given either directly or through the routine pointer its initialiser fills.
template <auto kRoutine, class... Args>
void Call(Args... args) {
    if constexpr (std::is_pointer_v<std::remove_pointer_t<decltype(kRoutine)>>) {
        (*kRoutine)(args...);
    } else {
        kRoutine(args...);
    }
}

template <auto kRoutine, int kSrcBytes, int kDstBytes>
int PackedToPacked(const ConvertParams& p) {
    Call<kRoutine>(static_cast<const uint8_t*>(SourceSide(p).Packed(p.cy, kSrcBytes)), p.srcStride,
                   DestinationSide(p).Packed(p.cy, kDstBytes), p.dstStride, p.cx, p.cy, FlipOf(p));
    return 1;
}

template <auto kRoutine, bool kSrcYV12, int kDstBytes>
int PlanarToPacked(const ConvertParams& p) {
    const _IMAGE_PLANE src = SourceSide(p).Planar(p.cy, kSrcYV12);
    Call<kRoutine>(&src, DestinationSide(p).Packed(p.cy, kDstBytes), p.dstStride, p.cx, p.cy,
                   FlipOf(p));
    return 1;
}

template <auto kRoutine, int kSrcBytes, bool kDstYV12>
int PackedToPlanar(const ConvertParams& p) {
    const _IMAGE_PLANE dst = DestinationSide(p).Planar(p.cy, kDstYV12);
    Call<kRoutine>(static_cast<const uint8_t*>(SourceSide(p).Packed(p.cy, kSrcBytes)), p.srcStride,
                   &dst, p.cx, p.cy, FlipOf(p));
    return 1;
}

template <bool kSrcYV12, bool kDstYV12>
int PlanarToPlanar(const ConvertParams& p) {
    const _IMAGE_PLANE src = SourceSide(p).Planar(p.cy, kSrcYV12);
    const _IMAGE_PLANE dst = DestinationSide(p).Planar(p.cy, kDstYV12);
    yv12toyv12(&src, &dst, p.cx, p.cy, FlipOf(p));
    return 1;
}

// The destinations of each source, in list order, with their wrappers.
template <bool kSrcIsYV12>
struct FromPlanar {
    static constexpr uint32_t kCodes[] = {kSrcIsYV12 ? kYV12 : kI420,
                                          kSrcIsYV12 ? kI420 : kIYUV,
                                          kSrcIsYV12 ? kIYUV : kYV12,
                                          kYUY2,
                                          kYUYV,
                                          kYVYU,
                                          kUYVY,
                                          kVYUY,
                                          kRG32,
                                          kRG24,
                                          kRG16,
                                          kRG15,
                                          kGRAY};
    static constexpr ConvertRoutine kWrappers[] = {
        PlanarToPlanar<kSrcIsYV12, kSrcIsYV12>,      PlanarToPlanar<kSrcIsYV12, false>,
        PlanarToPlanar<kSrcIsYV12, !kSrcIsYV12>,     PlanarToPacked<&yv12toyuy2, kSrcIsYV12, 2>,
        PlanarToPacked<&yv12toyuy2, kSrcIsYV12, 2>,  PlanarToPacked<&yv12toyvyu, kSrcIsYV12, 2>,
        PlanarToPacked<&yv12touyvy, kSrcIsYV12, 2>,  PlanarToPacked<&yv12tovyuy, kSrcIsYV12, 2>,
        PlanarToPacked<&yv12torgb32, kSrcIsYV12, 4>, PlanarToPacked<&yv12torgb24, kSrcIsYV12, 3>,
        PlanarToPacked<&yv12torgb16, kSrcIsYV12, 2>, PlanarToPacked<&yv12torgb15, kSrcIsYV12, 2>,
        PlanarToPacked<yv12togray8, kSrcIsYV12, 1>,
    };
};

constexpr uint32_t kFromBG32Codes[] = {kYV12, kI420, kIYUV};
constexpr ConvertRoutine kFromBG32[] = {PackedToPlanar<&bgr32toyv12, 4, true>,
                                        PackedToPlanar<&bgr32toyv12, 4, false>,
                                        PackedToPlanar<&bgr32toyv12, 4, false>};

constexpr uint32_t kFromRG32Codes[] = {kRG32, kRG24, kRG16, kRG15, kYUY2, kYUYV,
                                       kUYVY, kYV12, kI420, kIYUV, kGRAY};
constexpr ConvertRoutine kFromRG32[] = {PackedToPacked<rgb32to32, 4, 4>,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        PackedToPacked<&rgb32toyuy2, 4, 2>,
                                        PackedToPacked<&rgb32toyuy2, 4, 2>,
                                        PackedToPacked<&rgb32touyvy, 4, 2>,
                                        PackedToPlanar<&rgb32toyv12, 4, true>,
                                        PackedToPlanar<&rgb32toyv12, 4, false>,
                                        PackedToPlanar<&rgb32toyv12, 4, false>,
                                        PackedToPacked<&rgb32togray8, 4, 1>};

constexpr uint32_t kFromARGBCodes[] = {kARGB};
constexpr ConvertRoutine kFromARGB[] = {PackedToPacked<rgb32to32, 4, 4>};

constexpr uint32_t kFromRG24Codes[] = {kRG24, kRG32, kRG16, kRG15, kYUY2, kYUYV,
                                       kUYVY, kYV12, kI420, kIYUV, kGRAY};
constexpr ConvertRoutine kFromRG24[] = {PackedToPacked<rgb24to24, 3, 3>,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        PackedToPacked<&rgb24toyuy2, 3, 2>,
                                        PackedToPacked<&rgb24toyuy2, 3, 2>,
                                        PackedToPacked<&rgb24touyvy, 3, 2>,
                                        PackedToPlanar<&rgb24toyv12, 3, true>,
                                        PackedToPlanar<&rgb24toyv12, 3, false>,
                                        PackedToPlanar<&rgb24toyv12, 3, false>,
                                        PackedToPacked<&rgb24togray8, 3, 1>};

constexpr uint32_t kFromRG16Codes[] = {kRG16, kRG15, kRG24, kRG32, kYV12, kI420, kIYUV, kGRAY};
constexpr ConvertRoutine kFromRG16[] = {PackedToPacked<rgb16to16, 2, 2>,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        PackedToPlanar<&rgb16toyv12, 2, true>,
                                        PackedToPlanar<&rgb16toyv12, 2, false>,
                                        PackedToPlanar<&rgb16toyv12, 2, false>,
                                        PackedToPacked<&rgb16togray8, 2, 1>};

constexpr uint32_t kFromRG15Codes[] = {kRG15, kRG16, kRG24, kRG32, kYV12, kI420, kIYUV, kGRAY};
constexpr ConvertRoutine kFromRG15[] = {PackedToPacked<rgb15to15, 2, 2>,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        PackedToPlanar<&rgb15toyv12, 2, true>,
                                        PackedToPlanar<&rgb15toyv12, 2, false>,
                                        PackedToPlanar<&rgb15toyv12, 2, false>,
                                        PackedToPacked<&rgb15togray8, 2, 1>};

constexpr uint32_t kFromYUY2Codes[] = {kYUY2, kYUYV, kUYVY, kYV12, kI420,
                                       kIYUV, kGRAY, kRG24, kRG32};
constexpr ConvertRoutine kFromYUY2[] = {
    PackedToPacked<yuy2toyuy2, 2, 2>,      PackedToPacked<yuy2toyuy2, 2, 2>,
    PackedToPacked<&yxyxtoxyxy, 2, 2>,     PackedToPlanar<&yuy2toyv12, 2, true>,
    PackedToPlanar<&yuy2toyv12, 2, false>, PackedToPlanar<&yuy2toyv12, 2, false>,
    PackedToPacked<&yuy2togray8, 2, 1>,    PackedToPacked<&yuy2torgb24, 2, 3>,
    PackedToPacked<&yuy2torgb32, 2, 4>};

constexpr uint32_t kFromYVYUCodes[] = {kYVYU, kYV12, kI420, kIYUV, kGRAY};
constexpr ConvertRoutine kFromYVYU[] = {
    PackedToPacked<yvyutoyvyu, 2, 2>, PackedToPlanar<&yvyutoyv12, 2, true>,
    PackedToPlanar<&yvyutoyv12, 2, false>, PackedToPlanar<&yvyutoyv12, 2, false>,
    PackedToPacked<&yvyutogray8, 2, 1>};

constexpr uint32_t kFromUYVYCodes[] = {kUYVY, kYUY2, kYUYV, kYV12, kI420,
                                       kIYUV, kGRAY, kRG24, kRG32};
constexpr ConvertRoutine kFromUYVY[] = {
    PackedToPacked<uyvytouyvy, 2, 2>,      PackedToPacked<&yxyxtoxyxy, 2, 2>,
    PackedToPacked<&yxyxtoxyxy, 2, 2>,     PackedToPlanar<&uyvytoyv12, 2, true>,
    PackedToPlanar<&uyvytoyv12, 2, false>, PackedToPlanar<&uyvytoyv12, 2, false>,
    PackedToPacked<&uyvytogray8, 2, 1>,    PackedToPacked<&uyvytorgb24, 2, 3>,
    PackedToPacked<&uyvytorgb32, 2, 4>};

constexpr uint32_t kFromVYUYCodes[] = {kVYUY, kYV12, kI420, kIYUV, kGRAY};
constexpr ConvertRoutine kFromVYUY[] = {
    PackedToPacked<vyuytovyuy, 2, 2>, PackedToPlanar<&vyuytoyv12, 2, true>,
    PackedToPlanar<&vyuytoyv12, 2, false>, PackedToPlanar<&vyuytoyv12, 2, false>,
    PackedToPacked<&vyuytogray8, 2, 1>};

struct SourceList {
    const uint32_t* codes;
    const ConvertRoutine* wrappers;
    int32_t count;
};

template <size_t N>
constexpr SourceList ListOf(const uint32_t (&codes)[N], const ConvertRoutine (&wrappers)[N]) {
    return {codes, wrappers, static_cast<int32_t>(N)};
}

bool FindList(uint32_t srcCode, SourceList& out) {
    switch (srcCode) {
        case kI420:
        case kIYUV:
            out = ListOf(FromPlanar<false>::kCodes, FromPlanar<false>::kWrappers);
            return true;
        case kYV12:
            out = ListOf(FromPlanar<true>::kCodes, FromPlanar<true>::kWrappers);
            return true;
        case kBG32:
            out = ListOf(kFromBG32Codes, kFromBG32);
            return true;
        case kRG32:
            out = ListOf(kFromRG32Codes, kFromRG32);
            return true;
        case kARGB:
            out = ListOf(kFromARGBCodes, kFromARGB);
            return true;
        case kRG24:
            out = ListOf(kFromRG24Codes, kFromRG24);
            return true;
        case kRG16:
            out = ListOf(kFromRG16Codes, kFromRG16);
            return true;
        case kRG15:
            out = ListOf(kFromRG15Codes, kFromRG15);
            return true;
        case kYUY2:
        case kYUYV:
            out = ListOf(kFromYUY2Codes, kFromYUY2);
            return true;
        case kYVYU:
            out = ListOf(kFromYVYUCodes, kFromYVYU);
            return true;
        case kUYVY:
            out = ListOf(kFromUYVYCodes, kFromUYVY);
            return true;
        case kVYUY:
            out = ListOf(kFromVYUYCodes, kFromVYUY);
            return true;
        default:
            return false;
    }
}

// Whether one side describes a picture of its format that holds the rectangle.
bool SideFits(uint32_t code, const uint8_t* base, int32_t stride, int32_t width, int32_t height,
              int32_t x, int32_t y, int32_t cx, int32_t cy) {
    if (base == nullptr || stride <= 0 || width <= 0 || height <= 0) return false;
    if (width > kMaxPictureDimension || height > kMaxPictureDimension) return false;
    if (x < 0 || y < 0 || int64_t{x} + cx > width || int64_t{y} + cy > height) return false;
    if (ColorSpaceIsPlanar(code)) {
        return stride >= width && (stride & 1) == 0 && (height & 1) == 0;
    }
    return int64_t{stride} >= int64_t{width} * ColorSpaceBytesPerPixel(code);
}

}  // namespace

CColorSpaceConverter::CColorSpaceConverter() : m_srcCode(kUnknown), m_dstCode(kUnknown) {
    InitRGB2RGB();
    InitYUV2YUV();
    InitRGB2YUV();
    InitYUV2RGB();
}

int CColorSpaceConverter::GetSupportedConvertionsEx(uint32_t srcCode, int32_t* count,
                                                    const uint32_t** dstCodes,
                                                    const ConvertRoutine** wrappers) {
    SourceList list{};
    if (!FindList(srcCode, list)) return 0;
    if (count != nullptr) *count = list.count;
    if (dstCodes != nullptr) *dstCodes = list.codes;
    if (wrappers != nullptr) *wrappers = list.wrappers;
    return 1;
}

int CColorSpaceConverter::SetConvertion(uint32_t srcCode, uint32_t dstCode) {
    if (m_lpfnConvertRoutine != nullptr && srcCode == m_srcCode && dstCode == m_dstCode) return 1;
    SourceList list{};
    if (!FindList(srcCode, list)) return 0;
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.codes[i] != dstCode) continue;
        if (list.wrappers[i] == nullptr) return 0;
        m_srcCode = srcCode;
        m_dstCode = dstCode;
        m_lpfnConvertRoutine = list.wrappers[i];
        return 1;
    }
    return 0;
}

int CColorSpaceConverter::Convert(const uint8_t* src, int32_t srcStride, int32_t srcWidth,
                                  int32_t srcHeight, int32_t srcX, int32_t srcY, uint8_t* dst,
                                  int32_t dstStride, int32_t dstWidth, int32_t dstHeight,
                                  int32_t dstX, int32_t dstY, int32_t cx, int32_t cy,
                                  uint32_t flags) {
    if (m_lpfnConvertRoutine == nullptr || cx <= 0 || cy <= 0) return 0;
    if (!SideFits(m_srcCode, src, srcStride, srcWidth, srcHeight, srcX, srcY, cx, cy) ||
        !SideFits(m_dstCode, dst, dstStride, dstWidth, dstHeight, dstX, dstY, cx, cy)) {
        return 0;
    }
    const ConvertParams params{src,  srcStride, srcWidth,  srcHeight, srcX,
                               srcY, dst,       dstStride, dstWidth,  dstHeight,
                               dstX, dstY,      cx,        cy,        flags};
    return m_lpfnConvertRoutine(params);
}

}  // namespace VoIP2
