#include <vector>

#include "Library/LibVoIP2/AACCodecLimits.h"
#include "Library/LibVoIP2/AACDecoder.h"
#include "Library/LibVoIP2/ADPCMCodec.h"
#include "Library/LibVoIP2/MP3Decoder.h"
#include "Library/LibVoIP2/Modules/AudioCodecModules.h"

namespace VoIP2 {

namespace {

// Shared shape of the three decoder modules: Decode() runs the engine into m_pcm and answers
// the samples per channel it produced.
class CAudioDecoderModuleBase : public IVoIPSink, public IAudioDecoderModule {
public:
    void Destroy() override { delete this; }
    int32_t GetSamplesPerFrame() override { return m_samplesPerFrame; }
    IVoIPSink* GetSink() override { return this; }
    void SetSink(IVoIPSink* downstream) override { m_downstream.Set(downstream); }
    AudioDecoderStats Stats() override {
        CVoIPAutoLock hold(m_lock);
        return m_stats;
    }

    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        const int decoded = frame != nullptr && length > 0 ? Decode(frame, length) : 0;
        CVoIPAutoLock hold(m_lock);
        if (decoded == 0) return;
        if (decoded != m_samplesPerFrame) {
            ++m_stats.dropped;
            return;
        }
        ++m_stats.frames;
        m_downstream.Push(reinterpret_cast<const uint8_t*>(m_pcm.data()),
                          static_cast<int32_t>(m_pcm.size() * sizeof(int16_t)), info, infoLength);
    }

protected:
    CAudioDecoderModuleBase(int channels, int samplesPerFrame)
        : m_channels(channels), m_samplesPerFrame(samplesPerFrame) {
        m_pcm.resize(static_cast<size_t>(channels) * static_cast<size_t>(samplesPerFrame));
    }
    ~CAudioDecoderModuleBase() override = default;
    virtual int Decode(const uint8_t* frame, int length) = 0;
    void CountDrop() {
        CVoIPAutoLock hold(m_lock);
        ++m_stats.dropped;
    }

    int m_channels;
    int m_samplesPerFrame;
    std::vector<int16_t> m_pcm;

private:
    CVoIPCritSec m_lock;
    CDownstreamLink m_downstream{m_lock};
    AudioDecoderStats m_stats;
};

class CADPCMDecoderModule final : public CAudioDecoderModuleBase {
public:
    CADPCMDecoderModule(int32_t& result, int32_t sampleRate, int32_t channels,
                        int32_t samplesPerFrame)
        : CAudioDecoderModuleBase(channels,
                                  samplesPerFrame != 0 ? samplesPerFrame : sampleRate / 50) {
        if (channels < 1 || m_samplesPerFrame < 2 || !m_engine.Create(channels)) {
            result = kVoIPRefused;
        }
    }
    int32_t GetFrameSize() override { return ADPCMFrameBytes(m_channels, m_samplesPerFrame); }

private:
    int Decode(const uint8_t* frame, int length) override {
        const int decoded = m_engine.DecodeFrame(frame, length, m_pcm.data(), m_samplesPerFrame);
        if (decoded == 0) CountDrop();
        return decoded;
    }
    CADPCMDecoder m_engine;
};

class CAACDecoderModule final : public CAudioDecoderModuleBase {
public:
    CAACDecoderModule(int32_t& result, int32_t sampleRate, int32_t channels)
        : CAudioDecoderModuleBase(channels, kAACSamplesPerFrame) {
        if (!m_engine.Create(sampleRate, channels)) result = kVoIPRefused;
    }
    int32_t GetFrameSize() override { return m_channels * kAACSamplesPerFrame * 2; }

private:
    int Decode(const uint8_t* frame, int length) override {
        int consumed = length;
        const int decoded = m_engine.DecodeFrame(frame, consumed, m_pcm.data());
        if (decoded == 0) CountDrop();
        return decoded;
    }
    CAACDecoder m_engine;
};

class CMP3DecoderModule final : public CAudioDecoderModuleBase {
public:
    CMP3DecoderModule(int32_t& result, int32_t sampleRate, int32_t channels)
        : CAudioDecoderModuleBase(channels, sampleRate < 32000 ? 576 : 1152) {
        if (!m_engine.Create(sampleRate, channels)) result = kVoIPRefused;
    }
    int32_t GetFrameSize() override { return m_samplesPerFrame * m_channels * 2; }

private:
    // No output is normal here: the frame may still be incomplete.
    int Decode(const uint8_t* frame, int length) override {
        return m_engine.DecodeFrame(frame, length, m_pcm.data(), m_samplesPerFrame);
    }
    CMP3Decoder m_engine;
};

}  // namespace

int32_t IADPCMDecoderModule::Create(int32_t sampleRate, int32_t channels, int32_t samplesPerFrame,
                                    IAudioDecoderModule** out) {
    return CreateModule<CADPCMDecoderModule>(out, sampleRate, channels, samplesPerFrame);
}

int32_t IAACDecoderModule::Create(int32_t sampleRate, int32_t channels, IAudioDecoderModule** out) {
    return CreateModule<CAACDecoderModule>(out, sampleRate, channels);
}

int32_t IMP3DecoderModule::Create(int32_t sampleRate, int32_t channels, IAudioDecoderModule** out) {
    return CreateModule<CMP3DecoderModule>(out, sampleRate, channels);
}

}  // namespace VoIP2
