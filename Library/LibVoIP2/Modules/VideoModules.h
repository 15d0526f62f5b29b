// The two video modules of a screen-stream graph: the video decoder module (compressed pictures
// in, planar "I420" pictures out) and the colour-space convertor module (pictures of one pixel
// format in, another out). The builder (the desktop renderer) creates both, joins
// decoder -> convertor -> its own sink and frees them with Destroy (or ModulePtr).
//
// Threads: PutFrame runs on the feeding thread; the push downstream happens under the module's
// own lock on that thread. Creating and destroying decoder modules is serialised process-wide.
#pragma once

#include <cstdint>

#include "Library/LibVoIP2/VoIPFrame.h"
#include "Library/LibVoIP2/VoIPModule.h"

namespace VoIP2 {

// Frames a decoder module took in without pushing a picture, by reason.
struct VideoDecoderDrops {
    uint64_t beforeKeyFrame;  // delta frames before the first key frame
    uint64_t undecodable;     // no picture came out, or not planar 4:2:0
};

// Pushes each decoded picture downstream as (I420 bytes, GetFrameSize(), VIDEO_FRAME_INFO
// {stride, topDown 1, rect 0, 0, width, height}, 24). Before the first key frame, frames with a
// KEYED_FRAME_INFO whose keyFrame is 0 are dropped; frames with other information are decoded.
class IVideoDecoderModule {
public:
    virtual void Destroy() = 0;
    virtual uint32_t GetColorSpace() = 0;  // MakeFourCC("I420")
    virtual int32_t GetFrameSize() = 0;    // bytes of one output picture
    virtual IVoIPSink* GetSink() = 0;
    virtual void SetSink(IVoIPSink* downstream) = 0;
    virtual VideoDecoderDrops GetDrops() = 0;  // any thread

protected:
    virtual ~IVideoDecoderModule() = default;
};

class IMPEG4DecoderModule : public IVideoDecoderModule {
public:
    // width and height of the output pictures (positive, capped; an odd side is rounded up to
    // even, which GetFrameSize and the frame information then show); fourcc names the
    // compressed format ("H264", "AVC1", "MJPG" ...); setup is the codec set-up data (for H.264
    // the start-coded SPS and PPS), copied. Answers 0, -1 (unknown format, no decoder, refused
    // set-up) or -3.
    static int32_t Create(int32_t width, int32_t height, uint32_t fourcc, const uint8_t* setup,
                          int32_t setupLength, IVideoDecoderModule** out);

protected:
    ~IMPEG4DecoderModule() override = default;
};

// Converts each incoming picture (with its 24-byte VIDEO_FRAME_INFO) to the destination format
// and pushes (buffer, size, VIDEO_FRAME_INFO{dstStride, dstTopDown, 0, 0, width, height}, 24).
// Pictures whose information does not cover width x height, or whose bytes are too few for it,
// are dropped.
class IH264DecColorSpaceConvertorModule {
public:
    virtual void Destroy() = 0;
    virtual IVoIPSink* GetSink() = 0;
    virtual void SetSink(IVoIPSink* downstream) = 0;

    // Answers 0, -1 (the pair is not a supported conversion, or a size or stride is unusable)
    // or -3.
    static int32_t Create(int32_t width, int32_t height, uint32_t srcFourcc, uint32_t dstFourcc,
                          int32_t dstTopDown, int32_t dstStride,
                          IH264DecColorSpaceConvertorModule** out);

protected:
    virtual ~IH264DecColorSpaceConvertorModule() = default;
};

}  // namespace VoIP2
