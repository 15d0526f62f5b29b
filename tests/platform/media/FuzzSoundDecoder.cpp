// Any bytes through the compressed-sound decoder: refused or decoded, never a crash, and never
// more samples than the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/Media/SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    media::DecodedSound sound;
    if (media::decodeSound({data, size}, sound) == media::SoundError::None &&
        sound.samples.size() > media::kMaxDecodedSamples)
        std::abort();
    return 0;
}
