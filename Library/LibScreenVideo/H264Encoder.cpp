#include "Library/LibScreenVideo/H264Encoder.h"

#include <libyuv/convert_from_argb.h>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include "Platform/Foundation/Error.h"

struct QZAVEncoder::Codec {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Codec() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

std::unique_ptr<QZAVEncoder> QZAVEncoder::encoderWithWidthHeight(int width, int height) {
    return std::make_unique<QZAVEncoder>(width, height);
}

QZAVEncoder::QZAVEncoder(int width, int height) : m_width(width), m_height(height) {}

QZAVEncoder::~QZAVEncoder() { stop(); }

void QZAVEncoder::setBitrate(int kbps) {
    std::lock_guard lock(m_mutex);
    m_bitrate = kbps;
}

void QZAVEncoder::setFrameRate(int fps) {
    std::lock_guard lock(m_mutex);
    m_frameRate = fps;
}

void QZAVEncoder::encodeWithFrameReceiverParamsReceiver(FrameReceiver frames,
                                                        ParamsReceiver params) {
    std::lock_guard lock(m_mutex);
    if (m_stopped) return;
    m_frameReceiver = std::move(frames);
    m_paramsReceiver = std::move(params);
}

uint64_t QZAVEncoder::encodeErrors() const {
    std::lock_guard lock(m_mutex);
    return m_encodeErrors;
}

namespace {

// FFmpeg reports every encoder's settings and statistics at its info level; keep errors only.
void QuietFFmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

}  // namespace

bool QZAVEncoder::Open() {
    QuietFFmpeg();
    if (m_width <= 0 || m_height <= 0 || m_width > 8192 || m_height > 8192) return false;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        fnd::diag(fnd::DiagLevel::Error, "video", "H.264 encoder not found");
        return false;
    }
    auto c = std::make_unique<Codec>();
    c->context = avcodec_alloc_context3(codec);
    if (c->context == nullptr) return false;
    AVCodecContext* ctx = c->context;
    // 4:2:0 needs even sizes; an odd last column or row stays black.
    ctx->width = (m_width + 1) & ~1;
    ctx->height = (m_height + 1) & ~1;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    const int fps = m_frameRate > 0 ? m_frameRate : kDefaultFrameRate;
    ctx->time_base = AVRational{1, fps};
    ctx->framerate = AVRational{fps, 1};
    const int64_t bitsPerSecond = int64_t{m_bitrate > 0 ? m_bitrate : kDefaultBitrateKbps} * 1000;
    ctx->bit_rate = bitsPerSecond;
    ctx->rc_max_rate = bitsPerSecond;
    // The multicast sender paces at this same rate, so whatever a frame bursts above it waits
    // in the send queue before the frames behind it: a small buffer keeps that wait short.
    ctx->rc_buffer_size = static_cast<int>(bitsPerSecond * kRateBufferFrames / fps);
    ctx->gop_size = fps;  // a key frame at least once per frame-rate's worth of images
    ctx->max_b_frames = 0;
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // parameter sets once, in extradata
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", kPreset, 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    av_dict_set(&options, "forced-idr", "1", 0);
    av_dict_set_int(&options, "crf", kConstantQuality, 0);
    const int opened = avcodec_open2(ctx, codec, &options);
    av_dict_free(&options);
    if (opened < 0 || ctx->extradata == nullptr || ctx->extradata_size <= 0) {
        fnd::diag(fnd::DiagLevel::Error, "video", "H.264 encoder open failed: %d", opened);
        return false;
    }
    c->frame = av_frame_alloc();
    c->packet = av_packet_alloc();
    if (c->frame == nullptr || c->packet == nullptr) return false;
    c->frame->format = ctx->pix_fmt;
    c->frame->width = ctx->width;
    c->frame->height = ctx->height;
    if (av_frame_get_buffer(c->frame, 0) < 0) return false;
    // Black, so padding of odd sizes stays black.
    std::memset(c->frame->data[0], 16, size_t(c->frame->linesize[0]) * ctx->height);
    for (int p = 1; p < 3; ++p) {
        std::memset(c->frame->data[p], 128,
                    size_t(c->frame->linesize[p]) * ((ctx->height + 1) / 2));
    }
    // extradata holds SPS and PPS in Annex B form.
    const std::vector<uint8_t> avcC =
        h264::AvcCFromAnnexB({ctx->extradata, size_t(ctx->extradata_size)});
    if (avcC.empty()) return false;
    m_codec = std::move(c);
    if (m_paramsReceiver) m_paramsReceiver(avcC);
    return true;
}

bool QZAVEncoder::encodeFrameLengthForceKeyFrame(const uint8_t* image, size_t length,
                                                 bool forceKeyFrame) {
    std::lock_guard lock(m_mutex);
    if (m_stopped || m_failed) return false;
    const size_t need = size_t(m_width > 0 ? m_width : 0) * size_t(m_height > 0 ? m_height : 0) * 4;
    if (image == nullptr || length < need || need == 0) return false;
    if (m_bNeedParams) {
        m_bNeedParams = false;
        if (!Open()) {
            m_codec.reset();
            m_failed = true;
            return false;
        }
    }
    Codec& c = *m_codec;
    if (av_frame_make_writable(c.frame) < 0) {
        ++m_encodeErrors;
        return false;
    }
    // libyuv's "ARGB" is the BGRA byte order; its SIMD rows convert a 1080p picture in a
    // fraction of the time swscale's generic path takes (BT.601, limited range, as before).
    AVFrame* f = c.frame;
    libyuv::ARGBToI420(image, m_width * 4, f->data[0], f->linesize[0], f->data[1], f->linesize[1],
                       f->data[2], f->linesize[2], m_width, m_height);
    c.frame->pts = m_pts++;
    c.frame->pict_type = forceKeyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(c.context, c.frame) < 0) {
        ++m_encodeErrors;
        return false;
    }
    DeliverPackets();
    return true;
}

void QZAVEncoder::DeliverPackets() {
    Codec& c = *m_codec;
    std::vector<std::span<const uint8_t>> nalus;
    while (avcodec_receive_packet(c.context, c.packet) == 0) {
        nalus = h264::SplitAnnexB({c.packet->data, size_t(c.packet->size)});
        if (!nalus.empty() && m_frameReceiver) m_frameReceiver(nalus, 0.0);
        av_packet_unref(c.packet);
    }
}

void QZAVEncoder::stop() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_frameReceiver = nullptr;
    m_paramsReceiver = nullptr;
    m_codec.reset();
}

namespace h264 {

std::vector<std::span<const uint8_t>> SplitAnnexB(std::span<const uint8_t> s) {
    std::vector<std::span<const uint8_t>> units;
    const size_t n = s.size();
    size_t start = n;  // start of the current unit; n = none yet
    size_t i = 0;
    while (i + 3 <= n) {
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            size_t end = i;
            if (end > 0 && s[end - 1] == 0) --end;  // the 4-byte form's leading zero
            if (start < n && end > start) units.push_back(s.subspan(start, end - start));
            i += 3;
            start = i;
            continue;
        }
        ++i;
    }
    if (start < n) units.push_back(s.subspan(start));
    return units;
}

std::vector<uint8_t> AvcCFromAnnexB(std::span<const uint8_t> stream) {
    std::span<const uint8_t> sps, pps;
    for (auto nal : SplitAnnexB(stream)) {
        if (nal.empty()) continue;
        if ((nal[0] & 0x1F) == 7 && sps.empty()) sps = nal;
        if ((nal[0] & 0x1F) == 8 && pps.empty()) pps = nal;
    }
    return BuildAvcC(sps, pps);
}

std::vector<uint8_t> BuildAvcC(std::span<const uint8_t> sps, std::span<const uint8_t> pps) {
    if (sps.size() < 4 || pps.empty() || sps.size() > 0xFFFF || pps.size() > 0xFFFF) return {};
    std::vector<uint8_t> r;
    r.reserve(11 + sps.size() + pps.size());
    r.push_back(1);         // configurationVersion
    r.push_back(sps[1]);    // AVCProfileIndication
    r.push_back(sps[2]);    // profile_compatibility
    r.push_back(sps[3]);    // AVCLevelIndication
    r.push_back(0xFC | 3);  // lengthSizeMinusOne: 4-byte lengths
    r.push_back(0xE0 | 1);  // one SPS
    r.push_back(uint8_t(sps.size() >> 8));
    r.push_back(uint8_t(sps.size()));
    r.insert(r.end(), sps.begin(), sps.end());
    r.push_back(1);  // one PPS
    r.push_back(uint8_t(pps.size() >> 8));
    r.push_back(uint8_t(pps.size()));
    r.insert(r.end(), pps.begin(), pps.end());
    return r;
}

}  // namespace h264
