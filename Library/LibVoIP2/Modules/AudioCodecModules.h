// The audio codec modules: decoders (encoded frames in, interleaved 16-bit PCM frames out,
// frame information passed through) and encoders (PCM frames in, encoded frames out) for
// ADPCM, AAC and MP3. A decoder pushes only whole frames of its own length: input that does
// not decode to exactly GetSamplesPerFrame() samples a channel is dropped and counted.
//
// Threads: PutFrame on the feeding thread, the engine outside the lock, the push downstream
// under the module's lock.
#pragma once

#include <cstdint>

#include "Library/LibVoIP2/VoIPFrame.h"
#include "Library/LibVoIP2/VoIPModule.h"

namespace VoIP2 {

struct AudioDecoderStats {
    uint64_t frames = 0;   // PCM frames produced
    uint64_t dropped = 0;  // input refused by the engine or of another frame length
};

class IAudioDecoderModule {
public:
    virtual void Destroy() = 0;
    virtual int32_t GetSamplesPerFrame() = 0;
    virtual int32_t GetFrameSize() = 0;  // see each codec's factory
    virtual IVoIPSink* GetSink() = 0;
    virtual void SetSink(IVoIPSink* downstream) = 0;
    virtual AudioDecoderStats Stats() = 0;

protected:
    virtual ~IAudioDecoderModule() = default;
};

class IAudioEncoderModule {
public:
    virtual void Destroy() = 0;
    virtual int32_t GetSamplesPerFrame() = 0;
    virtual int32_t GetFrameSize() = 0;  // the largest encoded frame in bytes
    virtual IVoIPSink* GetSink() = 0;
    virtual void SetSink(IVoIPSink* downstream) = 0;
    virtual int32_t GetExtraData(const uint8_t** data) = 0;  // 0 when none

protected:
    virtual ~IAudioEncoderModule() = default;
};

// samplesPerFrame 0: a fiftieth of the sample rate. GetFrameSize: the encoded frame,
// channels × ((samples + 1) / 2 + 4).
class IADPCMDecoderModule {
public:
    static int32_t Create(int32_t sampleRate, int32_t channels, int32_t samplesPerFrame,
                          IAudioDecoderModule** out);
};
class IADPCMEncoderModule {
public:
    static int32_t Create(int32_t sampleRate, int32_t channels, int32_t samplesPerFrame,
                          IAudioEncoderModule** out);
};

// 1024 samples a channel; GetFrameSize: the PCM frame, channels × 2048.
class IAACDecoderModule {
public:
    static int32_t Create(int32_t sampleRate, int32_t channels, IAudioDecoderModule** out);
};
// adts non-zero: pushed frames keep their 7-byte ADTS header; else raw access units.
class IAACEncoderModule {
public:
    static int32_t Create(int32_t sampleRate, int32_t channels, int32_t bitRate, int32_t adts,
                          IAudioEncoderModule** out);
};

// 1152 samples a channel (576 below 32000 Hz); GetFrameSize: the PCM frame.
class IMP3DecoderModule {
public:
    static int32_t Create(int32_t sampleRate, int32_t channels, IAudioDecoderModule** out);
};
// Pushes each whole MP3 frame as it completes (none, one or more per input frame).
class IMP3EncoderModule {
public:
    static int32_t Create(int32_t sampleRate, int32_t channels, int32_t bitRate,
                          IAudioEncoderModule** out);
};

}  // namespace VoIP2
