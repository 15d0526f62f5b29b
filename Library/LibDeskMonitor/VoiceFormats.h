// The voice formats: a fixed table of coding parameters by format index, and the frame figures
// each codec reports (read from a temporary encoder module). Pure functions, any thread.
#pragma once

#include <cstdint>

enum VoiceCodec : uint32_t {
    kVoicePCM = 0,
    kVoiceADPCM = 1,
    kVoiceAAC = 2,
    kVoiceMP3 = 3,
    kVoiceFormat4 = 4,  // no decoder exists for it
};

constexpr int kVoiceFormatInUse = 5;  // AAC 44100 Hz stereo, what monitoring asks for
constexpr int kVoiceBitRate = 128000;

struct tagVOICE_FORMAT_INFO {
    uint32_t codec = 0;
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    uint32_t jitterDepth = 0;  // J: the jitter buffer holds 2 × J frames and starts at J
    uint32_t valueC = 0;
    uint32_t samplesPerFrame = 0;  // per channel
    uint32_t frameBytes = 0;       // the largest encoded frame
    uint32_t bitRate = 0;
};

class IVoiceFormatInfo {
public:
    // 1 when the record is filled with its frame figures; 0 for index 4 (no codec).
    static int GetVoiceFormatInfo(int index, tagVOICE_FORMAT_INFO* info);
};

class IVoiceFrameInfo {
public:
    static int GetFrameInfo(unsigned codec, int rate, int channels, int bitRate, int blockParameter,
                            int* samplesPerFrame, int* frameBytes);
};
