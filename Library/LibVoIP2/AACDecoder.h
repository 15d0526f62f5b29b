// CAACDecoder: AAC-LC frames (raw access units or ADTS) to interleaved 16-bit PCM over FAAD2.
// A frame that does not decode to 1024 samples a channel of the configured channel count is
// refused. Not locked: its module calls it from one thread at a time.
#pragma once

#include <cstdint>

namespace VoIP2 {

class CAACDecoder {
public:
    CAACDecoder() = default;
    virtual ~CAACDecoder() { Destroy(); }
    CAACDecoder(const CAACDecoder&) = delete;
    CAACDecoder& operator=(const CAACDecoder&) = delete;

    bool Create(int sampleRate, int channels);
    // Samples per channel written into output (room for 1024 × channels), 0 when nothing came
    // out; length becomes the bytes consumed.
    int DecodeFrame(const uint8_t* frame, int& length, int16_t* output);
    void Destroy();

private:
    void* m_decoder = nullptr;  // NeAACDecHandle
    bool m_initialized = false;
    int m_sampleRate = 0;
    int m_channels = 0;
};

}  // namespace VoIP2
