#include <cstring>
#include <vector>

#include "Library/LibVoIP2/AACCodecLimits.h"
#include "Library/LibVoIP2/AACEncoder.h"
#include "Library/LibVoIP2/ADPCMCodec.h"
#include "Library/LibVoIP2/MP3Encoder.h"
#include "Library/LibVoIP2/Modules/AudioCodecModules.h"

namespace VoIP2 {

namespace {

class CAudioEncoderModuleBase : public IVoIPSink, public IAudioEncoderModule {
public:
    void Destroy() override { delete this; }
    IVoIPSink* GetSink() override { return this; }
    void SetSink(IVoIPSink* downstream) override { m_downstream.Set(downstream); }
    int32_t GetExtraData(const uint8_t** data) override {
        if (data != nullptr) *data = nullptr;
        return 0;
    }

protected:
    ~CAudioEncoderModuleBase() override = default;
    void Push(const uint8_t* frame, int32_t length, const uint8_t* info, int32_t infoLength) {
        m_downstream.Push(frame, length, info, infoLength);
    }

private:
    CVoIPCritSec m_lock;
    CDownstreamLink m_downstream{m_lock};
};

class CADPCMEncoderModule final : public CAudioEncoderModuleBase {
public:
    CADPCMEncoderModule(int32_t& result, int32_t sampleRate, int32_t channels,
                        int32_t samplesPerFrame)
        : m_channels(channels),
          m_samplesPerFrame(samplesPerFrame != 0 ? samplesPerFrame : sampleRate / 50) {
        if (channels < 1 || m_samplesPerFrame < 2 || !m_engine.Create(channels)) {
            result = kVoIPRefused;
            return;
        }
        m_output.resize(static_cast<size_t>(GetFrameSize()));
    }
    int32_t GetSamplesPerFrame() override { return m_samplesPerFrame; }
    int32_t GetFrameSize() override { return ADPCMFrameBytes(m_channels, m_samplesPerFrame); }

    // The input must hold one frame: samplesPerFrame × channels samples.
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        if (frame == nullptr || length < m_samplesPerFrame * m_channels * 2) return;
        std::vector<int16_t> samples(static_cast<size_t>(m_samplesPerFrame * m_channels));
        std::memcpy(samples.data(), frame, samples.size() * sizeof(int16_t));
        const int bytes = m_engine.EncodeFrame(samples.data(), m_samplesPerFrame, m_output.data());
        if (bytes > 0) Push(m_output.data(), bytes, info, infoLength);
    }

private:
    int m_channels;
    int m_samplesPerFrame;
    CADPCMEncoder m_engine;
    std::vector<uint8_t> m_output;
};

class CAACEncoderModule final : public CAudioEncoderModuleBase {
public:
    CAACEncoderModule(int32_t& result, int32_t sampleRate, int32_t channels, int32_t bitRate,
                      int32_t adts)
        : m_channels(channels), m_adts(adts != 0) {
        if (!m_engine.Create(sampleRate, channels, bitRate)) {
            result = kVoIPRefused;
            return;
        }
        m_output.resize(static_cast<size_t>(m_engine.MaxFrameBytes() + kADTSHeaderBytes));
    }
    int32_t GetSamplesPerFrame() override { return m_engine.SamplesPerChannel(); }
    int32_t GetFrameSize() override { return m_engine.MaxFrameBytes(); }
    int32_t GetExtraData(const uint8_t** data) override { return m_engine.GetExtraData(data); }

    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        const int samples = m_engine.SamplesPerChannel() * m_channels;
        if (frame == nullptr || length < samples * 2) return;
        std::vector<int16_t> pcm(static_cast<size_t>(samples));
        std::memcpy(pcm.data(), frame, pcm.size() * sizeof(int16_t));
        const int bytes = m_engine.EncodeFrame(pcm.data(), m_output.data());
        if (bytes <= kADTSHeaderBytes) return;
        if (m_adts) {
            Push(m_output.data(), bytes, info, infoLength);
        } else {
            Push(m_output.data() + kADTSHeaderBytes, bytes - kADTSHeaderBytes, info, infoLength);
        }
    }

private:
    int m_channels;
    bool m_adts;
    CAACEncoder m_engine;
    std::vector<uint8_t> m_output;
};

class CMP3EncoderModule final : public CAudioEncoderModuleBase {
public:
    CMP3EncoderModule(int32_t& result, int32_t sampleRate, int32_t channels, int32_t bitRate)
        : m_channels(channels) {
        if (!m_engine.Create(sampleRate, channels, bitRate)) {
            result = kVoIPRefused;
            return;
        }
        // MPEGLAYER3WAVEFORMAT's tail: id, flags, block size, frames per block, codec delay.
        const int blockSize = m_engine.SamplesPerChannel() * bitRate / (sampleRate * 8);
        const uint8_t record[12] = {
            1, 0, 2, 0, 0, 0, static_cast<uint8_t>(blockSize), static_cast<uint8_t>(blockSize >> 8),
            1, 0, 0, 0};
        std::memcpy(m_extra, record, sizeof record);
    }
    int32_t GetSamplesPerFrame() override { return m_engine.SamplesPerChannel(); }
    int32_t GetFrameSize() override { return m_engine.FrameBytes(); }
    int32_t GetExtraData(const uint8_t** data) override {
        if (data != nullptr) *data = m_extra;
        return sizeof m_extra;
    }

    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        const int samples = m_engine.SamplesPerChannel() * m_channels;
        if (frame == nullptr || length < samples * 2) return;
        std::vector<int16_t> pcm(static_cast<size_t>(samples));
        std::memcpy(pcm.data(), frame, pcm.size() * sizeof(int16_t));
        if (!m_engine.EncodeFrame(pcm.data())) return;
        std::vector<uint8_t> encoded;
        while (m_engine.TakeFrame(encoded)) {
            Push(encoded.data(), static_cast<int32_t>(encoded.size()), info, infoLength);
        }
    }

private:
    int m_channels;
    CMP3Encoder m_engine;
    uint8_t m_extra[12] = {};
};

}  // namespace

int32_t IADPCMEncoderModule::Create(int32_t sampleRate, int32_t channels, int32_t samplesPerFrame,
                                    IAudioEncoderModule** out) {
    return CreateModule<CADPCMEncoderModule>(out, sampleRate, channels, samplesPerFrame);
}

int32_t IAACEncoderModule::Create(int32_t sampleRate, int32_t channels, int32_t bitRate,
                                  int32_t adts, IAudioEncoderModule** out) {
    return CreateModule<CAACEncoderModule>(out, sampleRate, channels, bitRate, adts);
}

int32_t IMP3EncoderModule::Create(int32_t sampleRate, int32_t channels, int32_t bitRate,
                                  IAudioEncoderModule** out) {
    return CreateModule<CMP3EncoderModule>(out, sampleRate, channels, bitRate);
}

}  // namespace VoIP2
