// CMP3Decoder: MPEG audio layer III to interleaved 16-bit PCM over libmad. Input is gathered
// in a buffer of MAD_BUFFER_MDLEN bytes; one call decodes at most one frame and keeps the
// rest. A frame decodes once the first bytes of the next one are here. Input that would overflow
// the buffer discards what was held; a frame of another sample rate or channel count, or longer
// than the caller's room, is dropped. Not locked.
#pragma once

#include <cstdint>
#include <memory>

namespace VoIP2 {

struct MP3DecoderState;  // libmad's stream, frame and synthesis states

struct MP3DecoderStats {
    uint64_t overflows = 0;    // input that would not fit the buffer
    uint64_t badFrames = 0;    // unrecoverable stream errors (held bytes discarded)
    uint64_t wrongFormat = 0;  // another rate, channel count or frame length than ours
};

class CMP3Decoder {
public:
    static constexpr int kInputCapacity = 2567;  // libmad's MAD_BUFFER_MDLEN

    CMP3Decoder();
    virtual ~CMP3Decoder();
    CMP3Decoder(const CMP3Decoder&) = delete;
    CMP3Decoder& operator=(const CMP3Decoder&) = delete;

    bool Create(int sampleRate, int channels);
    // Samples per channel written (at most maxSamplesPerChannel), 0 when no frame completed.
    int DecodeFrame(const uint8_t* data, int length, int16_t* output, int maxSamplesPerChannel);
    void Destroy();
    const MP3DecoderStats& Stats() const { return m_stats; }

private:
    std::unique_ptr<MP3DecoderState> m_state;
    int m_cbStream = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
    MP3DecoderStats m_stats;
};

}  // namespace VoIP2
