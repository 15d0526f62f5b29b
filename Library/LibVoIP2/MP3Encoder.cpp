#include "Library/LibVoIP2/MP3Encoder.h"

#include <lame/lame.h>

namespace VoIP2 {

namespace {
constexpr size_t kMaxHeldFrames = 16;  // frames nobody took are given up beyond this

lame_global_flags* Lame(void* handle) { return static_cast<lame_global_flags*>(handle); }
}  // namespace

int MP3FrameLength(const uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (h[1] >> 1) & 3;    // 1 layer III
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const int padding = (h[2] >> 1) & 1;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return 0;
    }
    static constexpr int kRatesV1[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                         112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kRatesV2[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                         64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int kSampleRates[3] = {44100, 48000, 32000};
    int sampleRate = kSampleRates[rateIndex];
    if (version == 2) sampleRate /= 2;
    if (version == 0) sampleRate /= 4;
    const int kbps = version == 3 ? kRatesV1[bitrateIndex] : kRatesV2[bitrateIndex];
    const int slots = version == 3 ? 144 : 72;
    return slots * kbps * 1000 / sampleRate + padding;
}

bool CMP3Encoder::Create(int sampleRate, int channels, int bitRate) {
    Destroy();
    if (channels < 1 || channels > 2 || sampleRate < 16000) return false;
    lame_global_flags* lame = lame_init();
    if (lame == nullptr) return false;
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 2 ? STEREO : MONO);
    lame_set_brate(lame, bitRate / 1000);
    lame_set_VBR(lame, vbr_off);
    lame_set_error_protection(lame, 1);
    lame_set_copyright(lame, 0);
    lame_set_original(lame, 1);
    lame_set_extension(lame, 0);
    lame_set_bWriteVbrTag(lame, 0);
    // Frames that stand alone survive a lost or late neighbour.
    lame_set_disable_reservoir(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    m_lame = lame;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_bitRate = bitRate;
    m_samplesPerChannel = lame_get_framesize(lame);
    const int slots = sampleRate >= 32000 ? 144 : 72;
    m_frameBytes = slots * lame_get_brate(lame) * 1000 / sampleRate + 1;
    m_outputSize = m_samplesPerChannel * 5 / 4 + 7200;
    m_output.resize(static_cast<size_t>(m_outputSize));
    return true;
}

bool CMP3Encoder::EncodeFrame(const int16_t* samples) {
    if (m_lame == nullptr) return false;
    int written;
    if (m_channels == 2) {
        written =
            lame_encode_buffer_interleaved(Lame(m_lame), const_cast<short*>(samples),
                                           m_samplesPerChannel, m_output.data(), m_outputSize);
    } else {
        written = lame_encode_buffer(Lame(m_lame), samples, samples, m_samplesPerChannel,
                                     m_output.data(), m_outputSize);
    }
    if (written < 0) return false;
    m_pending.insert(m_pending.end(), m_output.begin(), m_output.begin() + written);
    CutFrames();
    return true;
}

void CMP3Encoder::CutFrames() {
    size_t position = 0;
    while (m_pending.size() - position >= 4) {
        const int length = MP3FrameLength(m_pending.data() + position);
        if (length == 0) {
            ++position;  // not a header: LAME never does this, but never loop on it either
            continue;
        }
        // A frame is whole once the next header (or the bytes it needs) is here.
        if (m_pending.size() - position < static_cast<size_t>(length)) break;
        m_frames.emplace_back(m_pending.begin() + static_cast<long>(position),
                              m_pending.begin() + static_cast<long>(position) + length);
        if (m_frames.size() > kMaxHeldFrames) m_frames.pop_front();
        position += static_cast<size_t>(length);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(position));
}

bool CMP3Encoder::TakeFrame(std::vector<uint8_t>& frame) {
    if (m_frames.empty()) return false;
    frame = std::move(m_frames.front());
    m_frames.pop_front();
    return true;
}

void CMP3Encoder::Destroy() {
    if (m_lame != nullptr) lame_close(Lame(m_lame));
    m_lame = nullptr;
    m_pending.clear();
    m_frames.clear();
}

}  // namespace VoIP2
