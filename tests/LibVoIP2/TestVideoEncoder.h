// A small libavcodec encoder for the video module tests and the fuzz seeds: H.264 through
// libx264 (parameter sets either separate, start-coded, or in-band) and Motion JPEG. Test-only.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace voip2test {

struct EncodedFrame {
    std::vector<uint8_t> bytes;
    bool key = false;
};

// A picture with soft gradients and a moving square, so decoding errors show.
inline std::vector<uint8_t> MakeI420(int w, int h, int frameIndex) {
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool square = x >= frameIndex * 2 && x < frameIndex * 2 + 12 && y >= 8 && y < 20;
            pic[size_t(y) * w + x] = uint8_t(square ? 220 : 40 + (x * 150) / w + (y * 30) / h);
        }
    }
    uint8_t* u = pic.data() + size_t(w) * h;
    uint8_t* v = u + size_t(w / 2) * (h / 2);
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            u[y * (w / 2) + x] = uint8_t(90 + (x * 60) / (w / 2));
            v[y * (w / 2) + x] = uint8_t(160 - (y * 50) / (h / 2));
        }
    }
    return pic;
}

class TestVideoEncoder {
public:
    enum class Kind { kH264SeparateHeaders, kH264InBandHeaders, kMjpeg };

    TestVideoEncoder(Kind kind, int w, int h) : m_w(w), m_h(h) {
        av_log_set_level(AV_LOG_ERROR);  // keep the encoders' statistics out of test output
        const bool mjpeg = kind == Kind::kMjpeg;
        const AVCodec* codec = mjpeg ? avcodec_find_encoder(AV_CODEC_ID_MJPEG)
                                     : avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr) throw std::runtime_error("no encoder");
        m_ctx = avcodec_alloc_context3(codec);
        m_ctx->width = w;
        m_ctx->height = h;
        m_ctx->time_base = AVRational{1, 25};
        m_ctx->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
        if (!mjpeg) m_ctx->gop_size = 1000;
        m_ctx->max_b_frames = 0;
        m_ctx->thread_count = 1;
        if (mjpeg) {
            m_ctx->flags |= AV_CODEC_FLAG_QSCALE;
            m_ctx->global_quality = FF_QP2LAMBDA * 2;
        } else {
            av_opt_set(m_ctx->priv_data, "preset", "ultrafast", 0);
            av_opt_set(m_ctx->priv_data, "tune", "zerolatency", 0);
            av_opt_set(m_ctx->priv_data, "crf", "8", 0);
            if (kind == Kind::kH264SeparateHeaders) m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (avcodec_open2(m_ctx, codec, nullptr) < 0) throw std::runtime_error("open failed");
        if (m_ctx->extradata_size > 0) {
            m_setup.assign(m_ctx->extradata, m_ctx->extradata + m_ctx->extradata_size);
        }
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
    }
    ~TestVideoEncoder() {
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        avcodec_free_context(&m_ctx);
    }
    TestVideoEncoder(const TestVideoEncoder&) = delete;
    TestVideoEncoder& operator=(const TestVideoEncoder&) = delete;

    // Start-coded SPS and PPS when the headers are separate.
    const std::vector<uint8_t>& Setup() const { return m_setup; }

    EncodedFrame Encode(const std::vector<uint8_t>& i420, bool forceKey = false) {
        m_frame->format = m_ctx->pix_fmt;
        m_frame->width = m_w;
        m_frame->height = m_h;
        m_frame->data[0] = const_cast<uint8_t*>(i420.data());
        m_frame->data[1] = m_frame->data[0] + size_t(m_w) * m_h;
        m_frame->data[2] = m_frame->data[1] + size_t(m_w / 2) * (m_h / 2);
        m_frame->linesize[0] = m_w;
        m_frame->linesize[1] = m_frame->linesize[2] = m_w / 2;
        m_frame->pts = m_pts++;
        m_frame->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(m_ctx, m_frame) < 0) throw std::runtime_error("send failed");
        EncodedFrame out;
        if (avcodec_receive_packet(m_ctx, m_packet) == 0) {
            out.bytes.assign(m_packet->data, m_packet->data + m_packet->size);
            out.key = (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
            av_packet_unref(m_packet);
        }
        return out;
    }

private:
    int m_w, m_h;
    int64_t m_pts = 0;
    AVCodecContext* m_ctx = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<uint8_t> m_setup;
};

}  // namespace voip2test
