#include "Library/LibVoIP2/MP3Decoder.h"

#include <mad.h>

#include <algorithm>
#include <cstring>

namespace VoIP2 {

struct MP3DecoderState {
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    uint8_t input[CMP3Decoder::kInputCapacity];
};

namespace {
int16_t ToSample(mad_fixed_t value) {
    value += (1L << (MAD_F_FRACBITS - 16));
    value = std::clamp<mad_fixed_t>(value, -MAD_F_ONE, MAD_F_ONE - 1);
    return static_cast<int16_t>(value >> (MAD_F_FRACBITS + 1 - 16));
}
}  // namespace

CMP3Decoder::CMP3Decoder() = default;

CMP3Decoder::~CMP3Decoder() { Destroy(); }

bool CMP3Decoder::Create(int sampleRate, int channels) {
    Destroy();
    if (channels < 1 || channels > 2) return false;
    m_state.reset(new (std::nothrow) MP3DecoderState);
    if (!m_state) return false;
    mad_stream_init(&m_state->stream);
    mad_frame_init(&m_state->frame);
    mad_synth_init(&m_state->synth);
    m_cbStream = 0;
    m_sampleRate = sampleRate;
    m_channels = channels;
    return true;
}

int CMP3Decoder::DecodeFrame(const uint8_t* data, int length, int16_t* output,
                             int maxSamplesPerChannel) {
    if (!m_state || data == nullptr || length < 0) return 0;
    if (length > kInputCapacity - m_cbStream) {
        ++m_stats.overflows;
        m_cbStream = 0;
        if (length > kInputCapacity) return 0;
    }
    uint8_t* input = m_state->input;
    std::memcpy(input + m_cbStream, data, static_cast<size_t>(length));
    m_cbStream += length;
    mad_stream& stream = m_state->stream;
    mad_stream_buffer(&stream, input, static_cast<unsigned long>(m_cbStream));
    while (mad_frame_decode(&m_state->frame, &stream) != 0) {
        if (stream.error == MAD_ERROR_BUFLEN) {
            // libmad wants the start of the next frame too (layer III reads its header to
            // share the bit reservoir), so a frame decodes one call late.
            const auto start = stream.this_frame != nullptr ? stream.this_frame - input : 0;
            const int kept = std::max(0, m_cbStream - static_cast<int>(start));
            std::memmove(input, input + (m_cbStream - kept), static_cast<size_t>(kept));
            m_cbStream = kept;
            return 0;
        }
        if (!MAD_RECOVERABLE(stream.error)) {
            ++m_stats.badFrames;
            m_cbStream = 0;
            return 0;
        }
    }
    const auto next = stream.next_frame - input;
    const int rest = std::max(0, m_cbStream - static_cast<int>(next));
    std::memmove(input, input + (m_cbStream - rest), static_cast<size_t>(rest));
    m_cbStream = rest;
    mad_synth_frame(&m_state->synth, &m_state->frame);
    const mad_pcm& pcm = m_state->synth.pcm;
    if (pcm.samplerate != static_cast<unsigned>(m_sampleRate) || pcm.channels != m_channels ||
        pcm.length > maxSamplesPerChannel) {
        ++m_stats.wrongFormat;
        return 0;
    }
    for (int i = 0; i < pcm.length; ++i) {
        output[i * m_channels] = ToSample(pcm.samples[0][i]);
        if (m_channels == 2) output[i * m_channels + 1] = ToSample(pcm.samples[1][i]);
    }
    return pcm.length;
}

void CMP3Decoder::Destroy() {
    if (m_state) {
        mad_synth_finish(&m_state->synth);
        mad_frame_finish(&m_state->frame);
        mad_stream_finish(&m_state->stream);
        m_state.reset();
    }
    m_cbStream = 0;
}

}  // namespace VoIP2
