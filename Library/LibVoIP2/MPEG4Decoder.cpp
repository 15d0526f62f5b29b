#include "Library/LibVoIP2/MPEG4Decoder.h"

#include <algorithm>
#include <cstring>

#include "Library/LibVoIP2/ColorSpace.h"
#include "Library/LibVoIP2/PixelFormatRoutines.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

namespace VoIP2 {

namespace {

// Set-up data is a few parameter sets; anything near this is not set-up data.
constexpr int32_t kMaxSetupBytes = 1 << 20;
// A peer's parameter sets may claim any picture size; none beyond the largest screen shown
// (8192 x 8192) is allocated.
constexpr int64_t kMaxDecodedPixels = int64_t{8192} * 8192;

struct FourCCCodec {
    uint32_t fourcc;
    AVCodecID codec;
};

// The accepted codes, in their stored order, with the decoder each selects.
constexpr FourCCCodec m_adwFOURCCs[] = {
    {MakeFourCC("MJPG"), AV_CODEC_ID_MJPEG},     {MakeFourCC("SVQ1"), AV_CODEC_ID_SVQ1},
    {MakeFourCC("SVQ3"), AV_CODEC_ID_NONE},      {MakeFourCC("H263"), AV_CODEC_ID_H263},
    {MakeFourCC("AVC1"), AV_CODEC_ID_H264},      {MakeFourCC("H264"), AV_CODEC_ID_H264},
    {MakeFourCC("MPG4"), AV_CODEC_ID_MSMPEG4V1}, {MakeFourCC("MP41"), AV_CODEC_ID_MSMPEG4V1},
    {MakeFourCC("DIV1"), AV_CODEC_ID_MSMPEG4V1}, {MakeFourCC("MP42"), AV_CODEC_ID_MSMPEG4V2},
    {MakeFourCC("DIV2"), AV_CODEC_ID_MSMPEG4V2}, {MakeFourCC("MP43"), AV_CODEC_ID_MSMPEG4V3},
    {MakeFourCC("DIV3"), AV_CODEC_ID_MSMPEG4V3}, {MakeFourCC("DIV4"), AV_CODEC_ID_MSMPEG4V3},
    {MakeFourCC("DIV5"), AV_CODEC_ID_MSMPEG4V3}, {MakeFourCC("DIV6"), AV_CODEC_ID_MSMPEG4V3},
    {MakeFourCC("AP41"), AV_CODEC_ID_MSMPEG4V3}, {MakeFourCC("DIVX"), AV_CODEC_ID_MPEG4},
    {MakeFourCC("XVID"), AV_CODEC_ID_MPEG4},     {MakeFourCC("DX50"), AV_CODEC_ID_H264},
    {MakeFourCC("MP4V"), AV_CODEC_ID_MPEG4},     {MakeFourCC("MP4S"), AV_CODEC_ID_MPEG4},
    {MakeFourCC("M4S2"), AV_CODEC_ID_MPEG4},     {MakeFourCC("BLZ0"), AV_CODEC_ID_MPEG4},
    {MakeFourCC("VP62"), AV_CODEC_ID_VP6},       {MakeFourCC("WMV1"), AV_CODEC_ID_WMV1},
    {MakeFourCC("WMV2"), AV_CODEC_ID_WMV2},      {MakeFourCC("WMV3"), AV_CODEC_ID_WMV3},
};
static_assert(std::size(m_adwFOURCCs) == 28);

bool IsPlanar420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

}  // namespace

CMPEG4Decoder::~CMPEG4Decoder() { Destroy(); }

int CMPEG4Decoder::CodecIdOf(uint32_t fourcc) {
    for (const FourCCCodec& entry : m_adwFOURCCs) {
        if (entry.fourcc == fourcc) return entry.codec;
    }
    return -1;
}

int CMPEG4Decoder::Create(int32_t width, int32_t height, uint32_t fourcc, const uint8_t* setup,
                          int32_t setupLength) {
    Destroy();
    m_width = width;
    m_height = height;
    const int codecId = CodecIdOf(fourcc);
    if (codecId <= 0) return 0;
    if (ColorSpaceGetBitmapSizeByDim(fourcc::kI420, width, height) == 0) return 0;
    if (setupLength < 0 || setupLength > kMaxSetupBytes || (setupLength > 0 && setup == nullptr)) {
        return 0;
    }
    m_codecId = codecId;
    m_codec = avcodec_find_decoder(static_cast<AVCodecID>(codecId));
    if (m_codec == nullptr || (m_context = avcodec_alloc_context3(nullptr)) == nullptr) {
        Destroy();
        return 0;
    }
    m_context->width = width;
    m_context->height = height;
    m_context->max_pixels = kMaxDecodedPixels;
    if (setupLength > 0) {
        // libavcodec frees its extradata and reads past the end: give it its own padded copy.
        auto* copy = static_cast<uint8_t*>(av_malloc(setupLength + AV_INPUT_BUFFER_PADDING_SIZE));
        if (copy == nullptr) {
            Destroy();
            return 0;
        }
        std::memcpy(copy, setup, static_cast<size_t>(setupLength));
        std::memset(copy + setupLength, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        m_context->extradata = copy;
        m_context->extradata_size = setupLength;
    }
    if (avcodec_open2(m_context, m_codec, nullptr) < 0 ||
        (m_picture = av_frame_alloc()) == nullptr || (m_packet = av_packet_alloc()) == nullptr) {
        Destroy();
        return 0;
    }
    return 1;
}

void CMPEG4Decoder::Destroy() {
    av_packet_free(&m_packet);
    av_frame_free(&m_picture);
    avcodec_free_context(&m_context);  // closes it and frees its extradata
    m_codec = nullptr;
}

int CMPEG4Decoder::DecodeFrame(const uint8_t* frame, int32_t length, uint8_t* out,
                               int32_t outStride) {
    if (m_context == nullptr || frame == nullptr || length <= 0 || out == nullptr) return 0;
    // libavcodec may read up to the padding size past a packet's end, so the bytes go through
    // the packet's own padded buffer.
    if (av_new_packet(m_packet, length) < 0) return 0;
    std::memcpy(m_packet->data, frame, static_cast<size_t>(length));
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0) return 0;
    // Take every picture this packet released and keep the latest.
    bool got = false;
    while (avcodec_receive_frame(m_context, m_picture) == 0) {
        if (!IsPlanar420(m_picture->format) || m_picture->linesize[0] <= 0 ||
            m_picture->linesize[1] <= 0 || m_picture->linesize[2] <= 0) {
            continue;  // another pixel format: nothing to show
        }
        const int32_t width = std::min(m_width, m_picture->width) & ~1;
        const int32_t height = std::min(m_height, m_picture->height) & ~1;
        const int32_t chromaStride = outStride / 2;
        uint8_t* u = out + static_cast<ptrdiff_t>(m_height) * outStride;
        uint8_t* v = u + (static_cast<ptrdiff_t>(m_height) * outStride) / 4;
        const _IMAGE_PLANE src{m_picture->data[0], m_picture->linesize[0],
                               m_picture->data[1], m_picture->linesize[1],
                               m_picture->data[2], m_picture->linesize[2]};
        const _IMAGE_PLANE dst{out, outStride, u, chromaStride, v, chromaStride};
        yv12toyv12(&src, &dst, width, height, 0);
        got = true;
    }
    av_frame_unref(m_picture);
    return got ? 1 : 0;
}

}  // namespace VoIP2
