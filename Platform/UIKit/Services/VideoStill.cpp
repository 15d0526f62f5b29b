#include "Platform/UIKit/Services/VideoStill.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "Platform/UIKit/Services/MovieFile_p.h"

namespace uik {

namespace {

// A first picture needs a few packets at most (a reordering decoder holds some back); a file
// that gives none within this many is taken as having no picture.
constexpr int kMaxPackets = 256;
// The largest picture turned into a still, a side, as the image codecs' own cap.
constexpr int kMaxSide = 8192;

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

fnd::Ref<UIImage> toImage(const AVFrame* frame) {
    const int w = frame->width, h = frame->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    std::unique_ptr<SwsContext, ScaleFree> scale(
        sws_getContext(w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGBA,
                       SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale) return nullptr;
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> rgba(stride * static_cast<size_t>(h));
    uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    if (sws_scale(scale.get(), frame->data, frame->linesize, 0, h, planes, strides) != h)
        return nullptr;
    auto image = CGImage::createWithBytes(rgba.data(), static_cast<size_t>(w),
                                          static_cast<size_t>(h), stride, PixelFormat::RGBA8888);
    return image ? UIImage::imageWithCGImage(image) : nullptr;
}

}  // namespace

fnd::Ref<UIImage> videoFirstFrame(const std::string& path) {
    detail::MovieFile file(path);
    AVFormatContext* format = file.format();
    if (!format || avformat_find_stream_info(format, nullptr) < 0) return nullptr;
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return nullptr;
    std::unique_ptr<AVCodecContext, CodecFree> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0)
        return nullptr;
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!frame || !packet) return nullptr;
    for (int i = 0; i < kMaxPackets && av_read_frame(format, packet.get()) >= 0; ++i) {
        const bool ours = packet->stream_index == stream;
        const int sent = ours ? avcodec_send_packet(codec.get(), packet.get()) : 0;
        av_packet_unref(packet.get());
        if (ours && sent >= 0 && avcodec_receive_frame(codec.get(), frame.get()) == 0)
            return toImage(frame.get());
    }
    // The decoder may still hold the first picture back.
    avcodec_send_packet(codec.get(), nullptr);
    if (avcodec_receive_frame(codec.get(), frame.get()) == 0) return toImage(frame.get());
    return nullptr;
}

}  // namespace uik
