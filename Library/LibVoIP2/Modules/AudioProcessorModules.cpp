#include "Library/LibVoIP2/Modules/AudioProcessorModules.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Library/LibVoIP2/JitterBuffer.h"

namespace VoIP2 {

namespace {

constexpr int kRepeatsBeforeSilence = 5;  // the last frame at 0, -10, -20, -30, -40 dB

class CAudioJitterBufferModule final : public IVoIPSink,
                                       public IVoIPSource,
                                       public IAudioJitterBufferModule {
public:
    CAudioJitterBufferModule(int32_t& result, int32_t channels, int32_t samplesPerFrame,
                             int32_t capacity) {
        if (channels < 1 || samplesPerFrame < 1 || capacity < 1) {
            result = kVoIPRefused;
            return;
        }
        m_cbFrame = channels * samplesPerFrame * 2;
        m_scratch.resize(static_cast<size_t>(m_cbFrame));
        result = m_engine.Create(m_cbFrame + 4, capacity) ? kVoIPOk : kVoIPRefused;
    }

    void Destroy() override { delete this; }
    void Reset() override {
        CVoIPAutoLock hold(m_lock);
        m_engine.Reset();
        m_sequence = 0;
        m_repeats = 0;
    }
    IVoIPSink* GetSink() override { return this; }
    IVoIPSource* GetSource() override { return this; }
    int32_t SetDuration(int32_t frames) override {
        CVoIPAutoLock hold(m_lock);
        return m_engine.SetDuration(frames) ? kVoIPOk : kVoIPRefused;
    }
    int32_t SetDuration(int32_t initial, int32_t minimum, int32_t maximum) override {
        CVoIPAutoLock hold(m_lock);
        return m_engine.SetDuration(initial, minimum, maximum) ? kVoIPOk : kVoIPRefused;
    }
    int32_t GetBufferingCount() override {
        CVoIPAutoLock hold(m_lock);
        return m_engine.GetBufferingCount();
    }
    AudioJitterBufferStats Stats() override {
        CVoIPAutoLock hold(m_lock);
        return m_stats;
    }

    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        CVoIPAutoLock hold(m_lock);
        AUDIO_FRAME_INFO audio{0};
        const bool hasInfo = ReadFrameInfo(info, infoLength, audio);
        if (!hasInfo && infoLength != 0) {
            ++m_stats.badInfo;
            return;
        }
        if (length != m_cbFrame || frame == nullptr) {
            ++m_stats.wrongLength;
            return;
        }
        const int64_t sequence = hasInfo ? audio.timestamp : m_sequence++;
        if (m_engine.PutFrame(frame, length, sequence)) ++m_stats.frames;
    }

    void GetFrame(uint8_t* frame, int32_t* length, uint8_t*, int32_t* infoLength) override {
        CVoIPAutoLock hold(m_lock);
        if (infoLength != nullptr) *infoLength = 0;
        int got = 0;
        const int result = m_engine.GetFrame(m_scratch.data(), m_cbFrame, got);
        if (result == CJitterBuffer::kFrame && got == m_cbFrame) {
            std::memcpy(frame, m_scratch.data(), static_cast<size_t>(m_cbFrame));
            m_repeats = 0;
        } else {
            Conceal(frame);
        }
        if (length != nullptr) *length = m_cbFrame;
    }

private:
    ~CAudioJitterBufferModule() override = default;

    void Conceal(uint8_t* frame) {
        ++m_stats.concealed;
        int last = 0;
        if (m_repeats < kRepeatsBeforeSilence &&
            m_engine.GetLastOutputFrame(m_scratch.data(), m_cbFrame, last) && last == m_cbFrame) {
            const double factor = std::pow(10.0, (m_repeats * -10) / 20.0);
            const int count = m_cbFrame / 2;
            for (int i = 0; i < count; ++i) {
                int16_t sample;
                std::memcpy(&sample, m_scratch.data() + 2 * i, 2);
                sample = static_cast<int16_t>(std::trunc(sample * factor));
                std::memcpy(frame + 2 * i, &sample, 2);
            }
            ++m_repeats;
        } else {
            std::memset(frame, 0, static_cast<size_t>(m_cbFrame));
        }
    }

    CVoIPCritSec m_lock;
    CJitterBuffer m_engine;
    int m_cbFrame = 0;
    std::vector<uint8_t> m_scratch;
    uint32_t m_sequence = 0;
    int m_repeats = 0;
    AudioJitterBufferStats m_stats;
};

}  // namespace

int32_t IAudioJitterBufferModule::Create(int32_t channels, int32_t samplesPerFrame,
                                         int32_t capacity, IAudioJitterBufferModule** out) {
    return CreateModule<CAudioJitterBufferModule>(out, channels, samplesPerFrame, capacity);
}

}  // namespace VoIP2
