#include "Library/LibScreenVideo/H264Decoder.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "Platform/Foundation/Error.h"

namespace {

// Opening and closing decoders is serialised process-wide.
std::mutex& CodecOpenMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

QZVideoDecoder::QZVideoDecoder(int64_t decoderType) : m_decoderType(decoderType) {}

QZVideoDecoder::~QZVideoDecoder() {
    CloseCodec();
    av_frame_free(&m_picture);
    av_packet_free(&m_packet);
}

void QZVideoDecoder::CloseCodec() {
    if (m_context == nullptr) return;
    std::lock_guard lock(CodecOpenMutex());
    avcodec_free_context(&m_context);
}

void QZVideoDecoder::setSpsDataSPSLengthPpsDataPpsLength(const uint8_t* sps, int spsLength,
                                                         const uint8_t* pps, int ppsLength) {
    if (sps == nullptr || pps == nullptr || spsLength <= 0 || ppsLength <= 0) return;
    if (spsLength > kMaxParameterSet || ppsLength > kMaxParameterSet) return;
    if (m_sps.size() == size_t(spsLength) && m_pps.size() == size_t(ppsLength) &&
        std::memcmp(m_sps.data(), sps, m_sps.size()) == 0 &&
        std::memcmp(m_pps.data(), pps, m_pps.size()) == 0) {
        return;
    }
    m_sps.assign(sps, sps + spsLength);
    m_pps.assign(pps, pps + ppsLength);
    if (m_decoderType == kDecoderTypeFFmpeg) Configure();
}

void QZVideoDecoder::Configure() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        fnd::diag(fnd::DiagLevel::Error, "video", "avcodec_find_decoder failed");
        return;
    }
    CloseCodec();
    std::lock_guard lock(CodecOpenMutex());
    m_context = avcodec_alloc_context3(codec);
    if (m_context == nullptr) {
        fnd::diag(fnd::DiagLevel::Error, "video", "avcodec_alloc_context3 failed");
        return;
    }
    // FFmpeg owns and frees its extradata, and its parsers read past the end: padded memory
    // of its own, never the caller's bytes.
    const size_t size = m_sps.size() + m_pps.size();
    auto* extra = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (extra == nullptr) {
        avcodec_free_context(&m_context);
        return;
    }
    std::memcpy(extra, m_sps.data(), m_sps.size());
    std::memcpy(extra + m_sps.size(), m_pps.data(), m_pps.size());
    m_context->extradata = extra;
    m_context->extradata_size = static_cast<int>(size);
    // Every access unit comes out as soon as it goes in.
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    m_context->thread_count = 1;
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        fnd::diag(fnd::DiagLevel::Error, "video", "avcodec_open2 failed");
        avcodec_free_context(&m_context);
        return;
    }
    ++m_configurations;
    if (m_picture == nullptr && (m_picture = av_frame_alloc()) == nullptr) {
        fnd::diag(fnd::DiagLevel::Error, "video", "av_frame_alloc failed");
    }
    if (m_packet == nullptr) m_packet = av_packet_alloc();
}

void QZVideoDecoder::setFrameLength(const uint8_t* bytes, int length) {
    if (m_delegate == nullptr) return;
    if (m_decoderType != kDecoderTypeFFmpeg) {
        m_delegate->QZVideoDecoderDecoderFailed(this, kStatusNoFormat);
        return;
    }
    if (m_context == nullptr || m_picture == nullptr || m_packet == nullptr || bytes == nullptr ||
        length <= 0) {
        m_delegate->QZVideoDecoderDecoderFailed(this, -1);
        return;
    }
    // A copy with FFmpeg's zeroed padding behind it.
    if (av_new_packet(m_packet, length) < 0) {
        m_delegate->QZVideoDecoderDecoderFailed(this, -1);
        return;
    }
    std::memcpy(m_packet->data, bytes, size_t(length));
    int result = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (result == 0) result = avcodec_receive_frame(m_context, m_picture);
    if (result != 0) {
        m_delegate->QZVideoDecoderDecoderFailed(this, -1);
        return;
    }
    m_delegate->QZVideoDecoderDecoderSucceedWithAVFrame(this, m_picture);
}
