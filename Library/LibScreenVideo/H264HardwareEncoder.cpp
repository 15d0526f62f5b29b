#include "Library/LibScreenVideo/H264HardwareEncoder.h"

#include <libyuv/convert_from_argb.h>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
}

#include "Library/LibScreenVideo/H264Encoder.h"
#include "Platform/Foundation/Error.h"

namespace {

constexpr const char* kLog = "video";

void LogStatus(const char* format, int status) {
    fnd::diag(fnd::DiagLevel::Info, kLog, format, status);
}

}  // namespace

struct QZVideoEncoder::Session {
    AVBufferRef* device = nullptr;
    AVBufferRef* surfaces = nullptr;  // the device's frame pool
    AVCodecContext* context = nullptr;
    AVFrame* upload = nullptr;  // NV12 in system memory, copied onto a device surface
    AVPacket* packet = nullptr;
    std::vector<uint8_t> avcC;

    ~Session() {
        av_packet_free(&packet);
        av_frame_free(&upload);
        avcodec_free_context(&context);
        av_buffer_unref(&surfaces);
        av_buffer_unref(&device);
    }
};

QZVideoEncoder::QZVideoEncoder(std::string devicePath) : m_devicePath(std::move(devicePath)) {}

QZVideoEncoder::~QZVideoEncoder() { stopEncodeSession(); }

int QZVideoEncoder::startEncodeSessionWithWidthHeightFramerateBitrate(int32_t width, int32_t height,
                                                                      int32_t framerate,
                                                                      int32_t bitrate) {
    stopEncodeSession();
    auto session = std::make_unique<Session>();
    int ret = AVERROR(EINVAL);
    const AVCodec* codec = nullptr;
    if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && framerate > 0 &&
        bitrate > 0) {
        ret = av_hwdevice_ctx_create(&session->device, AV_HWDEVICE_TYPE_VAAPI,
                                     m_devicePath.empty() ? nullptr : m_devicePath.c_str(), nullptr,
                                     0);
    }
    if (ret >= 0) {
        codec = avcodec_find_encoder_by_name(kEncoderName);
        if (codec == nullptr) ret = AVERROR_ENCODER_NOT_FOUND;
    }
    if (ret >= 0) {
        session->surfaces = av_hwframe_ctx_alloc(session->device);
        session->context = avcodec_alloc_context3(codec);
        if (session->surfaces == nullptr || session->context == nullptr) ret = AVERROR(ENOMEM);
    }
    if (ret >= 0) {
        auto* pool = reinterpret_cast<AVHWFramesContext*>(session->surfaces->data);
        pool->format = AV_PIX_FMT_VAAPI;
        pool->sw_format = AV_PIX_FMT_NV12;
        pool->width = width;
        pool->height = height;
        ret = av_hwframe_ctx_init(session->surfaces);
    }
    if (ret < 0) {
        fnd::diag(fnd::DiagLevel::Warning, kLog, "VTCompressionSessionCreate failed. ret=%d", ret);
        return -1;
    }
    AVCodecContext* ctx = session->context;
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = AV_PIX_FMT_VAAPI;
    ctx->hw_frames_ctx = av_buffer_ref(session->surfaces);
    ctx->time_base = AVRational{1, kTimeScale};
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // parameter sets once, for the avcC record

    // Real time: no reordering, each frame out as soon as the hardware is done with it.
    ctx->max_b_frames = 0;
    LogStatus("set realtime  return: %d", av_opt_set_int(ctx->priv_data, "async_depth", 1, 0));
    ctx->profile = FF_PROFILE_H264_CONSTRAINED_BASELINE;
    ctx->level = FF_LEVEL_UNKNOWN;  // the encoder picks the level
    LogStatus("set profile   return: %d", 0);
    // Average rate, and at most bitrate / 4 bytes in any one second.
    ctx->bit_rate = bitrate;
    ctx->rc_max_rate = int64_t{bitrate} / 4 * 8;
    ctx->rc_buffer_size = static_cast<int>(ctx->rc_max_rate);
    LogStatus("set bitrate   return: %d", 0);
    ctx->gop_size = kMaxKeyFrameInterval;
    ctx->framerate = AVRational{framerate, 1};
    LogStatus("set framerate return: %d", 0);

    ret = avcodec_open2(ctx, codec, nullptr);
    LogStatus("start encode  return: %d", ret);
    if (ret < 0) return -1;  // a session that cannot encode is no session
    session->avcC =
        h264::AvcCFromAnnexB({ctx->extradata, size_t(std::max(ctx->extradata_size, 0))});
    session->upload = av_frame_alloc();
    session->packet = av_packet_alloc();
    if (session->upload == nullptr || session->packet == nullptr) return -1;
    session->upload->format = AV_PIX_FMT_NV12;
    session->upload->width = width;
    session->upload->height = height;
    if (av_frame_get_buffer(session->upload, 0) < 0) return -1;
    m_session = std::move(session);
    return 0;
}

int QZVideoEncoder::encodeFrameForceKeyFrame(const media::VideoImageBuffer& image,
                                             bool forceKeyFrame) {
    if (!m_session) return AVERROR(EINVAL);
    const AVCodecContext* ctx = m_session->context;
    const size_t rowBytes = size_t(image.width) * 4;
    if (image.width != ctx->width || image.height != ctx->height || image.bytesPerRow < rowBytes ||
        image.pixels.size() < image.bytesPerRow * size_t(image.height - 1) + rowBytes) {
        return AVERROR(EINVAL);
    }
    AVFrame* upload = m_session->upload;
    int status = av_frame_make_writable(upload);
    if (status < 0) return status;
    libyuv::ARGBToNV12(image.pixels.data(), static_cast<int>(image.bytesPerRow), upload->data[0],
                       upload->linesize[0], upload->data[1], upload->linesize[1], image.width,
                       image.height);
    AVFrame* surface = av_frame_alloc();
    if (surface == nullptr) return AVERROR(ENOMEM);
    status = av_hwframe_get_buffer(m_session->surfaces, surface, 0);
    if (status == 0) status = av_hwframe_transfer_data(surface, upload, 0);
    if (status == 0) {
        surface->pts = m_frameCount;
        surface->pict_type = forceKeyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        status = avcodec_send_frame(m_session->context, surface);
        ++m_frameCount;
    }
    av_frame_free(&surface);
    if (status == 0) DrainOutput();
    return status;
}

void QZVideoEncoder::DrainOutput() {
    AVPacket* packet = m_session->packet;
    for (;;) {
        const int status = avcodec_receive_packet(m_session->context, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
        if (status < 0) {
            onCompressionOutputStatus(nullptr, status);
            return;
        }
        const media::VideoSampleBuffer sample =
            h264::SampleFromAnnexB({packet->data, size_t(packet->size)}, m_session->avcC,
                                   packet->pts, kTimeScale, (packet->flags & AV_PKT_FLAG_KEY) != 0);
        av_packet_unref(packet);
        onCompressionOutputStatus(&sample, 0);
    }
}

void QZVideoEncoder::onCompressionOutputStatus(const media::VideoSampleBuffer* sample,
                                               int32_t status) {
    if (m_delegate == nullptr) return;
    if (status != 0 || sample == nullptr) {
        m_delegate->QZVideoEncoderEncoderFailed(this, status);
    } else {
        m_delegate->QZVideoEncoderEncoderSucceed(this, *sample);
    }
}

void QZVideoEncoder::stopEncodeSession() {
    if (!m_session) return;
    // Every frame still inside the encoder comes out first.
    if (avcodec_send_frame(m_session->context, nullptr) == 0) DrainOutput();
    m_session.reset();
}

namespace h264 {

media::VideoSampleBuffer SampleFromAnnexB(std::span<const uint8_t> accessUnit,
                                          std::span<const uint8_t> avcC, int64_t time,
                                          int32_t timeScale, bool keyFrame) {
    media::VideoSampleBuffer sample;
    sample.formatDescription.assign(avcC.begin(), avcC.end());
    sample.data = media::LengthPrefixedNalUnits(SplitAnnexB(accessUnit));
    sample.presentationTimeValue = time;
    sample.presentationTimeScale = timeScale;
    sample.keyFrame = keyFrame;
    return sample;
}

}  // namespace h264
