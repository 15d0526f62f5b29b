#include "Library/LibDeskMonitor/VoiceFormats.h"

#include "Library/LibVoIP2/Modules/AudioCodecModules.h"

namespace {

struct FormatRow {
    uint32_t codec, rate;
    uint16_t channels;
    uint32_t a, b, j, c;
    bool keepB;  // the AAC row leaves value B as it was
};

constexpr FormatRow kFormats[] = {
    {kVoicePCM, 44100, 2, 10, 10, 10, 10, false},   {kVoiceADPCM, 44100, 2, 20, 12, 12, 12, false},
    {kVoiceADPCM, 11025, 1, 20, 12, 12, 12, false}, {kVoiceMP3, 44100, 2, 2, 2, 2, 2, false},
    {kVoiceFormat4, 8000, 1, 3, 3, 3, 3, false},
};
constexpr FormatRow kDefaultFormat = {kVoiceAAC, 44100, 2, 10, 0, 10, 20, true};

}  // namespace

int IVoiceFormatInfo::GetVoiceFormatInfo(int index, tagVOICE_FORMAT_INFO* info) {
    if (info == nullptr) return 0;
    const FormatRow& row = index >= 0 && index < 5 ? kFormats[index] : kDefaultFormat;
    info->codec = row.codec;
    info->sampleRate = row.rate;
    info->channels = row.channels;
    info->valueA = row.a;
    if (!row.keepB) info->valueB = row.b;
    info->jitterDepth = row.j;
    info->valueC = row.c;
    info->bitRate = kVoiceBitRate;
    int samples = 0, bytes = 0;
    const int block = index == 2 ? 60 : 240;
    if (IVoiceFrameInfo::GetFrameInfo(row.codec, static_cast<int>(row.rate), row.channels,
                                      kVoiceBitRate, block, &samples, &bytes) == 0) {
        return 0;
    }
    info->samplesPerFrame = static_cast<uint32_t>(samples);
    info->frameBytes = static_cast<uint32_t>(bytes);
    return 1;
}

int IVoiceFrameInfo::GetFrameInfo(unsigned codec, int rate, int channels, int bitRate,
                                  int blockParameter, int* samplesPerFrame, int* frameBytes) {
    if (samplesPerFrame == nullptr || frameBytes == nullptr) return 0;
    if (codec == kVoicePCM) {
        *samplesPerFrame = 1024 / (2 * channels);
        *frameBytes = 1024;
        return 1;
    }
    VoIP2::IAudioEncoderModule* encoder = nullptr;
    int32_t result = VoIP2::kVoIPRefused;
    switch (codec) {
        case kVoiceADPCM:
            result = VoIP2::IADPCMEncoderModule::Create(rate, channels, blockParameter, &encoder);
            break;
        case kVoiceAAC:
            result = VoIP2::IAACEncoderModule::Create(rate, channels, bitRate, 0, &encoder);
            break;
        case kVoiceMP3:
            result = VoIP2::IMP3EncoderModule::Create(rate, channels, bitRate, &encoder);
            break;
        default:
            return 0;
    }
    if (result != VoIP2::kVoIPOk || encoder == nullptr) return 0;
    *samplesPerFrame = encoder->GetSamplesPerFrame();
    *frameBytes = encoder->GetFrameSize();
    encoder->Destroy();
    return 1;
}
