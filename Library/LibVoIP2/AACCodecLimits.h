// Frame figures of AAC-LC as our codecs use them.
#pragma once

namespace VoIP2 {

constexpr int kAACSamplesPerFrame = 1024;         // per channel, AAC-LC
constexpr int kAACMaxFrameBytesPerChannel = 768;  // 6144 bits a channel: the format's own cap
constexpr int kADTSHeaderBytes = 7;               // without CRC

// The sampling-frequency index of ISO/IEC 14496-3 for a rate (nearest band).
int AACSampleRateIndex(unsigned int sampleRate);

}  // namespace VoIP2
