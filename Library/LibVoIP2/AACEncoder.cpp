#include "Library/LibVoIP2/AACEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>

#include "Library/LibVoIP2/AACCodecLimits.h"

namespace VoIP2 {

namespace {

void WriteADTSHeader(uint8_t* out, int sampleRate, int channels, int frameLength) {
    const int index = AACSampleRateIndex(static_cast<unsigned>(sampleRate));
    const int total = frameLength + kADTSHeaderBytes;
    out[0] = 0xFF;
    out[1] = 0xF1;  // MPEG-4, layer 0, no CRC
    out[2] = static_cast<uint8_t>(((2 - 1) << 6) | (index << 2) | ((channels >> 2) & 1));
    out[3] = static_cast<uint8_t>(((channels & 3) << 6) | ((total >> 11) & 3));
    out[4] = static_cast<uint8_t>((total >> 3) & 0xFF);
    out[5] = static_cast<uint8_t>(((total & 7) << 5) | 0x1F);
    out[6] = 0xFC;
}

}  // namespace

bool CAACEncoder::Create(int sampleRate, int channels, int bitRate) {
    Destroy();
    if (channels < 1 || channels > 2 || sampleRate <= 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) return false;
    m_context = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr) {
        Destroy();
        return false;
    }
    m_context->sample_rate = sampleRate;
    m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&m_context->ch_layout, channels);
    m_context->bit_rate = bitRate;
    m_context->profile = FF_PROFILE_AAC_LOW;
    m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_context, codec, nullptr) < 0 || m_context->frame_size <= 0) {
        Destroy();
        return false;
    }
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->nb_samples = m_context->frame_size;
    m_frame->sample_rate = sampleRate;
    if (av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout) < 0 ||
        av_frame_get_buffer(m_frame, 0) < 0) {
        Destroy();
        return false;
    }
    m_extraData.assign(m_context->extradata, m_context->extradata + m_context->extradata_size);
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_samplesPerChannel = m_context->frame_size;
    m_maxFrameBytes = kAACMaxFrameBytesPerChannel * channels;
    return true;
}

int CAACEncoder::EncodeFrame(const int16_t* samples, uint8_t* output) {
    if (m_context == nullptr) return -1;
    if (av_frame_make_writable(m_frame) < 0) return -1;
    for (int channel = 0; channel < m_channels; ++channel) {
        auto* plane = reinterpret_cast<float*>(m_frame->extended_data[channel]);
        for (int i = 0; i < m_samplesPerChannel; ++i) {
            plane[i] = static_cast<float>(samples[i * m_channels + channel]) / 32768.0f;
        }
    }
    if (avcodec_send_frame(m_context, m_frame) < 0) return -1;
    const int result = avcodec_receive_packet(m_context, m_packet);
    if (result == AVERROR(EAGAIN)) return 0;
    if (result < 0) return -1;
    int written = -1;
    if (m_packet->size <= m_maxFrameBytes) {
        WriteADTSHeader(output, m_sampleRate, m_channels, m_packet->size);
        std::memcpy(output + kADTSHeaderBytes, m_packet->data, static_cast<size_t>(m_packet->size));
        written = m_packet->size + kADTSHeaderBytes;
    }
    av_packet_unref(m_packet);
    return written;
}

int CAACEncoder::GetExtraData(const uint8_t** data) const {
    if (data != nullptr) *data = m_extraData.empty() ? nullptr : m_extraData.data();
    return static_cast<int>(m_extraData.size());
}

void CAACEncoder::Destroy() {
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    m_extraData.clear();
}

}  // namespace VoIP2
