// CWaveMixer: sums the 16-bit samples of its ports with 32-bit accumulation and saturation.
// A port yields samples on request and applies its own gain and mute. Not locked: the passive
// mixer module holds its mixer lock around every call.
#pragma once

#include <cstdint>
#include <vector>

namespace VoIP2 {

void WaveMixAdd_c(int32_t* accumulator, const int16_t* samples, int count);
void WaveMixSub_c(const int32_t* accumulator, int16_t* samples, int count);
void WaveConvert32To16Bits_c(const int32_t* accumulator, int16_t* out, int count);

using WaveMixAddRoutine = void (*)(int32_t*, const int16_t*, int);
using WaveMixSubRoutine = void (*)(const int32_t*, int16_t*, int);
using WaveConvertRoutine = void (*)(const int32_t*, int16_t*, int);
extern WaveMixAddRoutine WaveMixAdd;
extern WaveMixSubRoutine WaveMixSub;
extern WaveConvertRoutine WaveConvert32To16Bits;
// Selects the portable routines whatever the processor offers.
void InitWaveMixRoutines(uint32_t processorFeatures);

class CWaveMixer {
public:
    class CPort {
    public:
        explicit CPort(int channels) : m_channels(channels) {}
        virtual ~CPort() = default;
        virtual void GetSamples(int16_t* buffer, int samplesPerChannel) = 0;
        void GetSamplesEx(int16_t* buffer, int samplesPerChannel);

        bool SetVolume(float dB);
        float GetVolume() const { return m_volumeDb; }
        bool SetMixLevel(float dB);
        float GetMixLevel() const { return m_mixLevelDb; }
        void SetMute(bool mute) { m_mute = mute; }
        bool GetMute() const { return m_mute; }
        float TotalFactor() const { return m_totalFactor; }

    private:
        void UpdateTotal();

        int m_channels;
        bool m_mute = false;
        float m_volumeDb = 0, m_volumeFactor = 1;
        float m_mixLevelDb = 0, m_mixLevelFactor = 1;
        float m_totalDb = 0, m_totalFactor = 1;
    };

    bool Create(int maxSamplesPerChannel, int channels);
    bool AddPort(CPort* port);
    bool RemovePort(CPort* port);
    // The port count, or -1 when the request exceeds the largest one (nothing written).
    int GetSamples(int16_t* buffer, int samplesPerChannel);
    int Channels() const { return m_channels; }

private:
    int m_maxSamples = 0;
    int m_channels = 0;
    std::vector<CPort*> m_ports;
    std::vector<int32_t> m_accumulator;
};

}  // namespace VoIP2
