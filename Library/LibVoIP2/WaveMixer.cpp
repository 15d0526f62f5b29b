#include "Library/LibVoIP2/WaveMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VoIP2 {

namespace {
int16_t Clamp16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}
constexpr float kGainLimitDb = 100.0f;
}  // namespace

void WaveMixAdd_c(int32_t* accumulator, const int16_t* samples, int count) {
    for (int i = 0; i < count; ++i) accumulator[i] += samples[i];
}

void WaveMixSub_c(const int32_t* accumulator, int16_t* samples, int count) {
    for (int i = 0; i < count; ++i) {
        samples[i] = Clamp16(static_cast<int64_t>(accumulator[i]) - samples[i]);
    }
}

void WaveConvert32To16Bits_c(const int32_t* accumulator, int16_t* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = Clamp16(accumulator[i]);
}

WaveMixAddRoutine WaveMixAdd = WaveMixAdd_c;
WaveMixSubRoutine WaveMixSub = WaveMixSub_c;
WaveConvertRoutine WaveConvert32To16Bits = WaveConvert32To16Bits_c;

void InitWaveMixRoutines(uint32_t) {
    WaveMixAdd = WaveMixAdd_c;
    WaveMixSub = WaveMixSub_c;
    WaveConvert32To16Bits = WaveConvert32To16Bits_c;
}

void CWaveMixer::CPort::GetSamplesEx(int16_t* buffer, int samplesPerChannel) {
    GetSamples(buffer, samplesPerChannel);
    const int count = samplesPerChannel * m_channels;
    if (m_mute) {
        std::memset(buffer, 0, static_cast<size_t>(count) * sizeof(int16_t));
    } else if (m_totalDb != 0.0f) {
        for (int i = 0; i < count; ++i) {
            buffer[i] = Clamp16(static_cast<int64_t>(std::trunc(buffer[i] * m_totalFactor)));
        }
    }
}

bool CWaveMixer::CPort::SetVolume(float dB) {
    if (dB < -kGainLimitDb || dB > kGainLimitDb) return false;
    m_volumeDb = dB;
    m_volumeFactor = std::pow(10.0f, dB / 20.0f);
    UpdateTotal();
    return true;
}

bool CWaveMixer::CPort::SetMixLevel(float dB) {
    if (dB < -kGainLimitDb || dB > kGainLimitDb) return false;
    m_mixLevelDb = dB;
    m_mixLevelFactor = std::pow(10.0f, dB / 20.0f);
    UpdateTotal();
    return true;
}

void CWaveMixer::CPort::UpdateTotal() {
    m_totalDb = m_volumeDb + m_mixLevelDb;
    m_totalFactor = m_volumeFactor * m_mixLevelFactor;
}

bool CWaveMixer::Create(int maxSamplesPerChannel, int channels) {
    InitWaveMixRoutines(0);
    if (maxSamplesPerChannel < 1 || channels < 1) return false;
    m_maxSamples = maxSamplesPerChannel;
    m_channels = channels;
    m_accumulator.assign(static_cast<size_t>(maxSamplesPerChannel * channels), 0);
    return true;
}

bool CWaveMixer::AddPort(CPort* port) {
    if (std::find(m_ports.begin(), m_ports.end(), port) == m_ports.end()) m_ports.push_back(port);
    return true;
}

bool CWaveMixer::RemovePort(CPort* port) {
    auto found = std::find(m_ports.begin(), m_ports.end(), port);
    if (found == m_ports.end()) return false;
    m_ports.erase(found);
    return true;
}

int CWaveMixer::GetSamples(int16_t* buffer, int samplesPerChannel) {
    if (samplesPerChannel > m_maxSamples || samplesPerChannel < 0) return -1;
    const int count = samplesPerChannel * m_channels;
    if (m_ports.size() == 1) {
        m_ports.front()->GetSamplesEx(buffer, samplesPerChannel);
        return 1;
    }
    if (m_ports.empty()) {
        std::memset(buffer, 0, static_cast<size_t>(count) * sizeof(int16_t));
        return 0;
    }
    std::fill_n(m_accumulator.begin(), count, 0);
    for (CPort* port : m_ports) {
        port->GetSamplesEx(buffer, samplesPerChannel);
        if (!port->GetMute()) WaveMixAdd(m_accumulator.data(), buffer, count);
    }
    WaveConvert32To16Bits(m_accumulator.data(), buffer, count);
    return static_cast<int>(m_ports.size());
}

}  // namespace VoIP2
