// Decodes a compressed sound file held in memory (MP3, or AAC in an MP4/M4A or ADTS stream)
// to 44.1-kHz stereo 16-bit PCM through FFmpeg's libraries. Only those containers and codecs
// are let in; sizes are capped before anything is allocated; a file that decodes to less
// than its container declares (cut short) is refused, like any other malformed one.
// Pure function of its bytes; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace media {

struct DecodedSound {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    std::vector<int16_t> samples;  // interleaved, kChannels per frame
    double duration() const {
        return static_cast<double>(samples.size()) / kChannels / kSampleRate;
    }
};

enum class SoundError { None, Empty, TooLarge, NotSound, Undecodable, Truncated, TooLong };
const char* soundErrorName(SoundError e);

// Largest file accepted: far above the console's sounds, and a bound on what we read.
inline constexpr size_t kMaxSoundFileBytes = 16u << 20;
// Longest decoded sound: six minutes, as for WAV files, so a forged header cannot make us
// allocate without bound.
inline constexpr size_t kMaxDecodedSamples = size_t{6} * 60 * DecodedSound::kSampleRate * 2;

SoundError decodeSound(std::span<const uint8_t> bytes, DecodedSound& out);

}  // namespace media
