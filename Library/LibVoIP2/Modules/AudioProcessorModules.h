// The audio jitter buffer module: decoded PCM frames of one voice stream in through its sink
// (the AUDIO_FRAME_INFO timestamp is the frame's sequence), one frame per pull out through its
// source. Gaps are hidden by repeating the last frame at falling level (0, -10 ... -40 dB),
// then silence. Frames of another length than the module's are dropped and counted.
//
// Threads: PutFrame on the feeding thread, GetFrame on the consumer's; the module's lock
// serialises them and every other operation.
#pragma once

#include <cstdint>

#include "Library/LibVoIP2/VoIPFrame.h"
#include "Library/LibVoIP2/VoIPModule.h"

namespace VoIP2 {

struct AudioJitterBufferStats {
    uint64_t frames = 0;       // frames stored
    uint64_t wrongLength = 0;  // not the module's frame length
    uint64_t badInfo = 0;      // frame information of another kind
    uint64_t concealed = 0;    // pulls answered by repetition or silence
};

class IAudioJitterBufferModule {
public:
    virtual void Destroy() = 0;
    virtual void Reset() = 0;
    virtual IVoIPSink* GetSink() = 0;
    virtual IVoIPSource* GetSource() = 0;
    virtual int32_t SetDuration(int32_t frames) = 0;
    virtual int32_t SetDuration(int32_t initial, int32_t minimum, int32_t maximum) = 0;
    virtual int32_t GetBufferingCount() = 0;
    virtual AudioJitterBufferStats Stats() = 0;

    // Frames are channels × samplesPerFrame × 2 bytes. Answers 0, -1 or -3.
    static int32_t Create(int32_t channels, int32_t samplesPerFrame, int32_t capacity,
                          IAudioJitterBufferModule** out);

protected:
    virtual ~IAudioJitterBufferModule() = default;
};

}  // namespace VoIP2
