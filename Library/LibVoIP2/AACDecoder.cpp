#include "Library/LibVoIP2/AACDecoder.h"

#include <neaacdec.h>

#include <cstring>

#include "Library/LibVoIP2/AACCodecLimits.h"

namespace VoIP2 {

namespace {
constexpr unsigned char kObjectTypeLC = 2;

// An ADTS header carries the object type less one in the top two bits of its third byte.
bool IsAdtsOfObjectTypeLC(const uint8_t* frame, int length) {
    return length >= 3 && (frame[2] >> 6) + 1 == kObjectTypeLC;
}
}  // namespace

int AACSampleRateIndex(unsigned int rate) {
    if (rate > 92016) return 0;
    if (rate > 75131) return 1;
    if (rate > 55425) return 2;
    if (rate > 46008) return 3;
    if (rate > 37565) return 4;
    if (rate > 27712) return 5;
    if (rate > 23003) return 6;
    if (rate > 18782) return 7;
    if (rate > 13855) return 8;
    if (rate > 11501) return 9;
    if (rate > 9390) return 10;
    return 11;
}

bool CAACDecoder::Create(int sampleRate, int channels) {
    Destroy();
    if (channels < 1 || channels > 2 || sampleRate <= 0) return false;
    NeAACDecHandle decoder = NeAACDecOpen();
    if (decoder == nullptr) return false;
    NeAACDecConfigurationPtr config = NeAACDecGetCurrentConfiguration(decoder);
    config->defObjectType = LC;
    config->defSampleRate = static_cast<unsigned long>(sampleRate);
    config->outputFormat = FAAD_FMT_16BIT;
    if (NeAACDecSetConfiguration(decoder, config) == 0) {
        NeAACDecClose(decoder);
        return false;
    }
    m_decoder = decoder;
    m_initialized = false;
    m_sampleRate = sampleRate;
    m_channels = channels;
    return true;
}

int CAACDecoder::DecodeFrame(const uint8_t* frame, int& length, int16_t* output) {
    auto decoder = static_cast<NeAACDecHandle>(m_decoder);
    if (decoder == nullptr || frame == nullptr || length <= 0) return 0;
    auto* bytes = const_cast<unsigned char*>(frame);
    const auto size = static_cast<unsigned long>(length);
    if (!m_initialized) {
        unsigned long rate = 0;
        unsigned char channels = 0;
        const bool adts = length >= 2 && frame[0] == 0xFF && (frame[1] & 0xF6) == 0xF0;
        if (adts) {
            // Our streams are AAC-LC; the library leaks what it sets up for some other
            // object types, so a header declaring one is refused before it is seen.
            if (!IsAdtsOfObjectTypeLC(frame, length)) return 0;
            if (NeAACDecInit(decoder, bytes, size, &rate, &channels) < 0) return 0;
        } else {
            // Raw access units carry no header: configure from the stream's known format.
            const int index = AACSampleRateIndex(static_cast<unsigned>(m_sampleRate));
            unsigned char config[2] = {
                static_cast<unsigned char>((kObjectTypeLC << 3) | (index >> 1)),
                static_cast<unsigned char>(((index & 1) << 7) | (m_channels << 3))};
            if (NeAACDecInit2(decoder, config, 2, &rate, &channels) < 0) return 0;
        }
        m_initialized = true;
    }
    NeAACDecFrameInfo info{};
    void* samples = NeAACDecDecode(decoder, &info, bytes, size);
    length = static_cast<int>(info.bytesconsumed);
    if (samples == nullptr || info.error != 0 || info.samples == 0) return 0;
    if (info.samples != static_cast<unsigned long>(kAACSamplesPerFrame * m_channels) ||
        info.channels != m_channels) {
        return 0;  // another channel count or frame length than ours: refuse, write nothing
    }
    std::memcpy(output, samples, info.samples * sizeof(int16_t));
    return static_cast<int>(info.samples) / m_channels;
}

void CAACDecoder::Destroy() {
    if (m_decoder != nullptr) NeAACDecClose(static_cast<NeAACDecHandle>(m_decoder));
    m_decoder = nullptr;
    m_initialized = false;
}

}  // namespace VoIP2
