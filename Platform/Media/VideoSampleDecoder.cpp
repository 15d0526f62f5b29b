#include "Platform/Media/VideoSampleDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace media {

struct VideoSampleDecoder::Codec {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    ~Codec() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

VideoSampleDecoder::VideoSampleDecoder() = default;
VideoSampleDecoder::~VideoSampleDecoder() = default;

bool VideoSampleDecoder::Refuse() {
    ++m_refused;
    return false;
}

bool VideoSampleDecoder::Open(const std::vector<uint8_t>& formatDescription) {
    m_codec.reset();
    m_format.clear();
    const AVCodec* h264 = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (h264 == nullptr) return false;
    auto codec = std::make_unique<Codec>();
    codec->context = avcodec_alloc_context3(h264);
    codec->frame = av_frame_alloc();
    codec->packet = av_packet_alloc();
    if (codec->context == nullptr || codec->frame == nullptr || codec->packet == nullptr) {
        return false;
    }
    // FFmpeg frees its extradata and reads past its end: its own padded copy.
    auto* extra =
        static_cast<uint8_t*>(av_mallocz(formatDescription.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (extra == nullptr) return false;
    std::memcpy(extra, formatDescription.data(), formatDescription.size());
    codec->context->extradata = extra;
    codec->context->extradata_size = static_cast<int>(formatDescription.size());
    codec->context->flags |= AV_CODEC_FLAG_LOW_DELAY;  // a picture out for each sample in
    codec->context->thread_count = 1;
    if (avcodec_open2(codec->context, h264, nullptr) < 0) return false;
    m_codec = std::move(codec);
    m_format = formatDescription;
    return true;
}

bool VideoSampleDecoder::Decode(const VideoSampleBuffer& sample, DecodedPicture& picture) {
    if (sample.data.empty() || sample.data.size() > size_t(INT32_MAX) - 64 ||
        sample.formatDescription.empty() ||
        sample.formatDescription.size() > kMaxFormatDescription) {
        return Refuse();
    }
    if (!m_codec || sample.formatDescription != m_format) {
        if (!Open(sample.formatDescription)) return Refuse();
    }
    AVPacket* packet = m_codec->packet;
    if (av_new_packet(packet, static_cast<int>(sample.data.size())) < 0) return Refuse();
    std::memcpy(packet->data, sample.data.data(), sample.data.size());
    if (sample.keyFrame) packet->flags |= AV_PKT_FLAG_KEY;
    int result = avcodec_send_packet(m_codec->context, packet);
    av_packet_unref(packet);
    if (result == 0) result = avcodec_receive_frame(m_codec->context, m_codec->frame);
    if (result != 0) return Refuse();

    const AVFrame* frame = m_codec->frame;
    m_codec->scaler = sws_getCachedContext(
        m_codec->scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_codec->scaler == nullptr) return Refuse();
    picture.width = frame->width;
    picture.height = frame->height;
    picture.rgba.assign(size_t(frame->width) * size_t(frame->height) * 4, 0);
    uint8_t* planes[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame->width * 4, 0, 0, 0};
    sws_scale(m_codec->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return true;
}

}  // namespace media
