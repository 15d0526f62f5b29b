#include "Library/LibDeskMonitor/SoundRender.h"

#include <cstring>

bool CSoundRender::InitPCMParam(int sampleRate, int channels, int samplesPerFrame) {
    if (sampleRate <= 0 || channels < 1 || channels > 2 || samplesPerFrame < 1) return false;
    std::lock_guard<std::mutex> hold(m_lock);
    m_format = {sampleRate, channels, samplesPerFrame};
    m_staging.assign(static_cast<size_t>(m_format.FrameBytes()), 0);
    return true;
}

void CSoundRender::SetInputSource(VoIP2::IVoIPSource* source) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_source = source;
}

bool CSoundRender::Run() {
    Stop();
    if (m_format.FrameBytes() <= 0) return false;
    media::IAudioSink* device = m_external;
    if (device == nullptr) {
        m_own = media::CreateOpenALAudioSink();
        device = m_own.get();
    }
    if (device == nullptr || !device->Start(m_format, this)) {
        m_own.reset();
        return false;
    }
    m_device = device;
    return true;
}

void CSoundRender::Stop() {
    if (m_device != nullptr) m_device->Stop();
    m_device = nullptr;
    m_own.reset();
}

int CSoundRender::PullPcm(uint8_t* buffer, int capacity) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_source == nullptr || m_staging.empty()) return 0;
    int32_t length = 0;
    m_source->GetFrame(m_staging.data(), &length, nullptr, nullptr);
    if (length <= 0 || length > static_cast<int32_t>(m_staging.size())) return 0;
    const int bytes = length < capacity ? length : capacity;
    std::memcpy(buffer, m_staging.data(), static_cast<size_t>(bytes));
    return bytes;
}
