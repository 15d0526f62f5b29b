// CADPCMEncoder / CADPCMDecoder: IMA (DVI) ADPCM, 4 bits a sample, one block per channel in a
// frame of equal-length blocks. Each block: first sample (s16 LE), step index, single-code
// flag, then the codes of the following samples, two a byte, earlier one in the low nibble.
// Not locked: their modules call them from one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace VoIP2 {

constexpr int kADPCMBlockHeader = 4;  // first sample, step index, single-code flag

// Bytes of one frame of samplesPerChannel samples (the codec's own sizing rule).
inline int ADPCMFrameBytes(int channels, int samplesPerChannel) {
    return channels * ((samplesPerChannel + 1) / 2 + kADPCMBlockHeader);
}

struct ADPCMChannelState {
    int16_t predictor = 0;
    int index = 0;
};

class CADPCMEncoder {
public:
    virtual ~CADPCMEncoder() = default;
    bool Create(int channels);
    // Bytes written into output (channels × (4 + samples / 2)), 0 when samples < 2.
    int EncodeFrame(const int16_t* samples, int samplesPerChannel, uint8_t* output);
    int EncodeChannel(const int16_t* first, int samplesPerChannel, uint8_t* output);
    uint8_t EncodeSample(int16_t sample);
    void Destroy() {}

private:
    int m_channels = 1;
    ADPCMChannelState m_state;
};

class CADPCMDecoder {
public:
    virtual ~CADPCMDecoder() = default;
    bool Create(int channels);
    // Samples per channel written, or 0 when the frame is malformed or would decode to more
    // than maxSamplesPerChannel (nothing written past the output).
    int DecodeFrame(const uint8_t* frame, int length, int16_t* output, int maxSamplesPerChannel);
    int DecodeChannel(const uint8_t* block, int length, int16_t* output);
    int16_t DecodeSample(uint8_t code);
    void Destroy() {}

private:
    int m_channels = 1;
    ADPCMChannelState m_state;
};

}  // namespace VoIP2
