// CMP3Encoder: interleaved 16-bit PCM to MPEG audio layer III over LAME (CRC on, no tag
// frame, no bit reservoir so each frame decodes on its own). LAME's output is cut into whole frames
// by their headers so each frame can travel as one media frame. Not locked: its module and test
// peers call it from one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace VoIP2 {

class CMP3Encoder {
public:
    CMP3Encoder() = default;
    virtual ~CMP3Encoder() { Destroy(); }
    CMP3Encoder(const CMP3Encoder&) = delete;
    CMP3Encoder& operator=(const CMP3Encoder&) = delete;

    // channels 1 or 2, sample rate at least 16000.
    bool Create(int sampleRate, int channels, int bitRate);
    // Encodes SamplesPerChannel() × channels samples; the whole frames it completed are kept
    // for TakeFrame. False on an encoder error.
    bool EncodeFrame(const int16_t* samples);
    // The oldest completed frame, or false when none is ready.
    bool TakeFrame(std::vector<uint8_t>& frame);
    void Destroy();

    int SamplesPerChannel() const { return m_samplesPerChannel; }
    int FrameBytes() const { return m_frameBytes; }  // the largest frame (with padding)
    int OutputBufferSize() const { return m_outputSize; }

private:
    void CutFrames();

    void* m_lame = nullptr;  // lame_global_flags*
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_bitRate = 0;
    int m_samplesPerChannel = 0;
    int m_frameBytes = 0;
    int m_outputSize = 0;
    std::vector<uint8_t> m_output;
    std::vector<uint8_t> m_pending;  // bytes not yet cut into frames
    std::deque<std::vector<uint8_t>> m_frames;
};

// Bytes of the MPEG audio frame whose 4-byte header starts at header, or 0 when it is not a
// layer III header we can size.
int MP3FrameLength(const uint8_t* header);

}  // namespace VoIP2
