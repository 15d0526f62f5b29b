// Reads RIFF/WAVE files of 16-bit PCM (what the sound generator writes): the format chunk and
// the sample data, through one bounds-checked cursor. Anything else is refused with a reason.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace uik {

struct WavPcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    double duration() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<double>(samples.size()) / channels / sampleRate
                   : 0;
    }
};

enum class WavError { None, Truncated, NotRiff, NoFormat, NotPcm16, BadFormat, NoData, TooLarge };
const char* wavErrorName(WavError e);

// Largest accepted sample data: about six minutes of 44.1-kHz stereo, well above any of our
// sounds, so a forged length cannot make us allocate without bound.
inline constexpr uint32_t kMaxWavDataBytes = 64u << 20;

WavError parseWav(std::span<const uint8_t> bytes, WavPcm& out);

}  // namespace uik
