// CAACEncoder: interleaved 16-bit PCM to AAC-LC frames of 1024 samples a channel, over
// FFmpeg's own AAC encoder. Frames come out with a 7-byte ADTS header in front, like the
// original encoder's output; the module strips it for raw access units. Not locked.
#pragma once

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace VoIP2 {

class CAACEncoder {
public:
    CAACEncoder() = default;
    virtual ~CAACEncoder() { Destroy(); }
    CAACEncoder(const CAACEncoder&) = delete;
    CAACEncoder& operator=(const CAACEncoder&) = delete;

    bool Create(int sampleRate, int channels, int bitRate);
    // Encodes 1024 × channels samples; bytes written into output (room for MaxFrameBytes() + 7),
    // 0 while the encoder holds frames back, negative on error.
    int EncodeFrame(const int16_t* samples, uint8_t* output);
    int GetExtraData(const uint8_t** data) const;
    int SamplesPerChannel() const { return m_samplesPerChannel; }
    int MaxFrameBytes() const { return m_maxFrameBytes; }
    void Destroy();

private:
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_samplesPerChannel = 0;
    int m_maxFrameBytes = 0;
    std::vector<uint8_t> m_extraData;
};

}  // namespace VoIP2
