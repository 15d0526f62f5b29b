// Fuzz targets: each audio decoder module's input from the wire. The first byte picks the
// decoder's configuration; the rest is cut into frames behind two-byte lengths. Whatever comes
// out must be exactly one PCM frame of the decoder's own length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Library/LibVoIP2/Modules/AudioCodecModules.h"

using namespace VoIP2;

namespace {

class CheckingSink : public IVoIPSink {
public:
    explicit CheckingSink(int32_t frameBytes) : m_frameBytes(frameBytes) {}
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t*, int32_t) override {
        if (length != m_frameBytes) std::abort();
        volatile uint8_t touch = frame[length - 1];  // the whole frame must be readable
        (void)touch;
    }

private:
    int32_t m_frameBytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool stereo = (data[0] & 1) != 0;
    const int channels = stereo ? 2 : 1;
    IAudioDecoderModule* decoder = nullptr;
#if defined(VOICE_FUZZ_ADPCM)
    IADPCMDecoderModule::Create(stereo ? 44100 : 11025, channels, stereo ? 240 : 60, &decoder);
#elif defined(VOICE_FUZZ_AAC)
    IAACDecoderModule::Create((data[0] & 2) != 0 ? 22050 : 44100, channels, &decoder);
#else
    IMP3DecoderModule::Create((data[0] & 2) != 0 ? 22050 : 44100, channels, &decoder);
#endif
    if (decoder == nullptr) return 0;
    ModulePtr<IAudioDecoderModule> owned(decoder);
    CheckingSink sink(decoder->GetSamplesPerFrame() * channels * 2);
    decoder->SetSink(&sink);
    size_t offset = 1;
    while (offset + 2 <= size) {
        const size_t length = data[offset] | (data[offset + 1] << 8);
        offset += 2;
        const size_t take = length < size - offset ? length : size - offset;
        decoder->GetSink()->PutFrame(data + offset, static_cast<int32_t>(take), nullptr, 0);
        offset += take;
    }
    return 0;
}
