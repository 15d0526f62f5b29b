// A short H.264 stream from libx264 for the tests that make movies: Annex B with in-band SPS
// and PPS, no B pictures, an IDR picture every gop frames.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cstdint>
#include <functional>
#include <vector>

namespace testmedia {

struct H264Shape {
    int width = 64;
    int height = 48;
    int fps = 10;
    int frames = 10;
    int gop = 5;
};

// fill paints picture i into the YUV 4:2:0 frame. Empty when libx264 is missing.
inline std::vector<uint8_t> EncodeH264(const H264Shape& shape,
                                       const std::function<void(AVFrame*, int)>& fill) {
    std::vector<uint8_t> stream;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return stream;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = shape.width;
    context->height = shape.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, shape.fps};
    context->gop_size = shape.gop;
    context->max_b_frames = 0;
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "x264-params", "keyint-min=5:scenecut=0", 0);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(context, codec, nullptr) == 0) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = shape.width;
        frame->height = shape.height;
        av_frame_get_buffer(frame, 0);
        const auto drain = [&] {
            while (avcodec_receive_packet(context, packet) == 0) {
                stream.insert(stream.end(), packet->data, packet->data + packet->size);
                av_packet_unref(packet);
            }
        };
        for (int i = 0; i < shape.frames; ++i) {
            av_frame_make_writable(frame);
            fill(frame, i);
            frame->pts = i;
            avcodec_send_frame(context, frame);
            drain();
        }
        avcodec_send_frame(context, nullptr);
        drain();
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return stream;
}

}  // namespace testmedia
