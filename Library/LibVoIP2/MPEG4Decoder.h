// CMPEG4Decoder: decodes compressed pictures (H.264, MPEG-4 Part 2, Motion JPEG and the other
// formats of its four-character-code list) with libavcodec into an I420 buffer of a fixed size.
// Owned by the video decoder module, which serialises Create and Destroy process-wide; the
// other calls run on the module's feeding thread. Not locked.
#pragma once

#include <cstdint>

#include "Library/LibVoIP2/AVCodecInitializer.h"

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace VoIP2 {

class CMPEG4Decoder {
public:
    CMPEG4Decoder() = default;
    virtual ~CMPEG4Decoder();
    CMPEG4Decoder(const CMPEG4Decoder&) = delete;
    CMPEG4Decoder& operator=(const CMPEG4Decoder&) = delete;

    // Opens the decoder of fourcc for width x height pictures (even, within
    // kMaxPictureDimension). setup (codec set-up data, for H.264 the start-coded SPS and PPS)
    // is copied into padded memory libavcodec owns. 1 on success; 0 leaves nothing open.
    int Create(int32_t width, int32_t height, uint32_t fourcc, const uint8_t* setup,
               int32_t setupLength);

    // Decodes one compressed frame. When a planar 4:2:0 picture comes out, copies it into out as
    // I420 (Y at out with outStride, then U and V at half stride, for the Create size) and
    // answers 1; else 0. A picture of another size is copied where it overlaps.
    int DecodeFrame(const uint8_t* frame, int32_t length, uint8_t* out, int32_t outStride);

    void Destroy();

    // The libavcodec codec id a four-character code selects; 0 for a listed code without a
    // decoder and -1 for a code that is not listed.
    static int CodecIdOf(uint32_t fourcc);

private:
    CAVCodecInitializer m_initializer;
    const AVCodec* m_codec = nullptr;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_picture = nullptr;
    AVPacket* m_packet = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int m_codecId = 0;
};

}  // namespace VoIP2
