// CColorSpaceConverter: converts a rectangle of one picture into another picture of another
// pixel format, either picture stored top-down or bottom-up. A dispatcher: each supported pair
// of formats has a wrapper that turns the rectangle into row pointers or plane descriptors and
// calls one pixel-format routine. Owned by its user (the colour-space convertor module), which
// calls it under its own lock; the converter itself is not locked.
#pragma once

#include <cstdint>

namespace VoIP2 {

// Everything one conversion needs; strides and sizes in bytes and pixels.
struct ConvertParams {
    const uint8_t* src;
    int32_t srcStride, srcWidth, srcHeight, srcX, srcY;
    uint8_t* dst;
    int32_t dstStride, dstWidth, dstHeight, dstX, dstY;
    int32_t cx, cy;
    uint32_t flags;
};

// Convert flags.
constexpr uint32_t kSourceBottomUp = 1;
constexpr uint32_t kDestinationBottomUp = 2;

class CColorSpaceConverter {
public:
    // A wrapper for one pair of formats; answers 1.
    using ConvertRoutine = int (*)(const ConvertParams&);

    CColorSpaceConverter();
    virtual ~CColorSpaceConverter() = default;

    // The destinations of a source code and their wrappers, as parallel lists in a fixed order;
    // 1 when the source code is known, else 0. RGB depth changes are listed with a null wrapper:
    // nothing here needs them and SetConvertion refuses them.
    static int GetSupportedConvertionsEx(uint32_t srcCode, int32_t* count,
                                         const uint32_t** dstCodes,
                                         const ConvertRoutine** wrappers);

    // 1 when the pair is (now) selected; 0 keeps the previous selection.
    int SetConvertion(uint32_t srcCode, uint32_t dstCode);

    // Converts the cx x cy rectangle at (srcX, srcY) of the source to (dstX, dstY) of the
    // destination with the selected pair. Answers 0, touching nothing, when no pair is selected
    // or a rectangle, size or stride does not describe a picture of its format (planar
    // pictures: even stride and height; packed: stride at least width x bytes per pixel).
    // The caller guarantees each buffer holds its picture (ColorSpaceGetBitmapSizeByStride).
    int Convert(const uint8_t* src, int32_t srcStride, int32_t srcWidth, int32_t srcHeight,
                int32_t srcX, int32_t srcY, uint8_t* dst, int32_t dstStride, int32_t dstWidth,
                int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t cx, int32_t cy,
                uint32_t flags);

    uint32_t SourceCode() const { return m_srcCode; }
    uint32_t DestinationCode() const { return m_dstCode; }

private:
    uint32_t m_srcCode;
    uint32_t m_dstCode;
    ConvertRoutine m_lpfnConvertRoutine = nullptr;
};

}  // namespace VoIP2
