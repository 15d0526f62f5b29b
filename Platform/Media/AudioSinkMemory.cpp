#include "Platform/Media/AudioSink.h"

namespace media {

bool CMemoryAudioSink::Start(const AudioFormat& format, IAudioPull* pull) {
    Stop();
    if (pull == nullptr || format.FrameBytes() <= 0) return false;
    if (!m_path.empty()) {
        m_file = std::fopen(m_path.c_str(), "ab");
        if (m_file == nullptr) return false;
    }
    m_format = format;
    m_pull = pull;
    m_frame.assign(static_cast<size_t>(format.FrameBytes()), 0);
    return true;
}

void CMemoryAudioSink::Stop() {
    m_pull = nullptr;
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
}

int CMemoryAudioSink::Pump(int frames) {
    int gave = 0;
    for (int i = 0; i < frames && m_pull != nullptr; ++i) {
        const int bytes = m_pull->PullPcm(m_frame.data(), static_cast<int>(m_frame.size()));
        if (bytes <= 0) continue;
        ++gave;
        const auto* samples = reinterpret_cast<const int16_t*>(m_frame.data());
        m_samples.insert(m_samples.end(), samples, samples + bytes / 2);
        if (m_file != nullptr) std::fwrite(m_frame.data(), 1, static_cast<size_t>(bytes), m_file);
    }
    return gave;
}

}  // namespace media
