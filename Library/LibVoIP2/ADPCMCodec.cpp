#include "Library/LibVoIP2/ADPCMCodec.h"

#include <algorithm>
#include <cstdlib>

namespace VoIP2 {

namespace {

constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kMaxIndex = 88;

int16_t ClampSample(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace

bool CADPCMEncoder::Create(int channels) {
    if (channels < 1) return false;
    m_channels = channels;
    return true;
}

int CADPCMEncoder::EncodeFrame(const int16_t* samples, int samplesPerChannel, uint8_t* output) {
    if (samplesPerChannel < 2) return 0;
    int written = 0;
    for (int channel = 0; channel < m_channels; ++channel) {
        written += EncodeChannel(samples + channel, samplesPerChannel, output + written);
    }
    return written;
}

int CADPCMEncoder::EncodeChannel(const int16_t* first, int samplesPerChannel, uint8_t* output) {
    const int stride = m_channels;
    const int s0 = first[0];
    const int s1 = first[stride];
    const int target = std::min(std::abs(s1 - s0), 32767);
    int index = 0;
    while (index < kMaxIndex && kStepTable[index] < target) ++index;
    m_state.predictor = static_cast<int16_t>(s0);
    m_state.index = index;
    const bool single = ((samplesPerChannel - 1) % 2) != 0;
    output[0] = static_cast<uint8_t>(s0 & 0xFF);
    output[1] = static_cast<uint8_t>((s0 >> 8) & 0xFF);
    output[2] = static_cast<uint8_t>(index);
    output[3] = single ? 1 : 0;
    int position = kADPCMBlockHeader;
    int n = 1;
    for (; n + 1 < samplesPerChannel; n += 2) {
        const uint8_t low = EncodeSample(first[n * stride]);
        const uint8_t high = EncodeSample(first[(n + 1) * stride]);
        output[position++] = static_cast<uint8_t>(low | (high << 4));
    }
    if (single) output[position++] = EncodeSample(first[n * stride]);
    return kADPCMBlockHeader + samplesPerChannel / 2;
}

uint8_t CADPCMEncoder::EncodeSample(int16_t sample) {
    const int step = kStepTable[m_state.index];
    int diff = sample - m_state.predictor;
    uint8_t code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    int vpdiff = step >> 3;
    if (diff >= step) {
        code |= 4;
        diff -= step;
        vpdiff += step;
    }
    if (diff >= (step >> 1)) {
        code |= 2;
        diff -= step >> 1;
        vpdiff += step >> 1;
    }
    if (diff >= (step >> 2)) {
        code |= 1;
        vpdiff += step >> 2;
    }
    m_state.predictor =
        ClampSample((code & 8) != 0 ? m_state.predictor - vpdiff : m_state.predictor + vpdiff);
    m_state.index = std::clamp(m_state.index + kIndexAdjust[code & 7], 0, kMaxIndex);
    return code;
}

bool CADPCMDecoder::Create(int channels) {
    if (channels < 1) return false;
    m_channels = channels;
    return true;
}

int CADPCMDecoder::DecodeFrame(const uint8_t* frame, int length, int16_t* output,
                               int maxSamplesPerChannel) {
    if (frame == nullptr || length <= 0 || length % m_channels != 0) return 0;
    const int blockLength = length / m_channels;
    if (blockLength < kADPCMBlockHeader + 1) return 0;
    const bool single = frame[3] != 0;
    const int samples = (blockLength - kADPCMBlockHeader) * 2 + (single ? 0 : 1);
    if (samples > maxSamplesPerChannel) return 0;
    // Every block must hold the same count or the interleaving breaks.
    for (int channel = 1; channel < m_channels; ++channel) {
        if ((frame[channel * blockLength + 3] != 0) != single) return 0;
    }
    int decoded = 0;
    for (int channel = 0; channel < m_channels; ++channel) {
        decoded = DecodeChannel(frame + channel * blockLength, blockLength, output + channel);
    }
    return decoded;
}

int CADPCMDecoder::DecodeChannel(const uint8_t* block, int length, int16_t* output) {
    const int stride = m_channels;
    m_state.predictor = static_cast<int16_t>(block[0] | (block[1] << 8));
    m_state.index = std::min<int>(block[2], kMaxIndex);
    const bool single = block[3] != 0;
    int count = 0;
    output[0] = m_state.predictor;
    ++count;
    const int codeBytes = length - kADPCMBlockHeader;
    for (int i = 0; i < codeBytes; ++i) {
        const uint8_t byte = block[kADPCMBlockHeader + i];
        output[count * stride] = DecodeSample(byte & 0x0F);
        ++count;
        if (single && i == codeBytes - 1) break;
        output[count * stride] = DecodeSample(byte >> 4);
        ++count;
    }
    return count;
}

int16_t CADPCMDecoder::DecodeSample(uint8_t code) {
    const int step = kStepTable[m_state.index];
    m_state.index = std::clamp(m_state.index + kIndexAdjust[code & 7], 0, kMaxIndex);
    int vpdiff = step >> 3;
    if ((code & 4) != 0) vpdiff += step;
    if ((code & 2) != 0) vpdiff += step >> 1;
    if ((code & 1) != 0) vpdiff += step >> 2;
    m_state.predictor =
        ClampSample((code & 8) != 0 ? m_state.predictor - vpdiff : m_state.predictor + vpdiff);
    return m_state.predictor;
}

}  // namespace VoIP2
