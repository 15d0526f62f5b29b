// CSoundRender: the voice chain's output. It pulls one mixed frame of 16-bit PCM at a time from
// its input source for an audio device (OpenAL by default, any IAudioSink in tests). The
// staging buffer is sized from the format, so a frame of any voice format fits (an MP3
// stereo frame is 4608 bytes).
//
// Threads: InitPCMParam, SetInputSource, Run and Stop on the owner's thread; PullPcm on the
// device's thread, serialised by m_lock.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Library/LibVoIP2/VoIPFrame.h"
#include "Platform/Media/AudioSink.h"

class CSoundRender final : private media::IAudioPull {
public:
    // device null: the default OpenAL device, made at Run.
    explicit CSoundRender(media::IAudioSink* device = nullptr) : m_external(device) {}
    ~CSoundRender() override { Stop(); }
    CSoundRender(const CSoundRender&) = delete;
    CSoundRender& operator=(const CSoundRender&) = delete;

    bool InitPCMParam(int sampleRate, int channels, int samplesPerFrame);
    void SetInputSource(VoIP2::IVoIPSource* source);
    bool Run();
    void Stop();

private:
    int PullPcm(uint8_t* buffer, int capacity) override;

    media::IAudioSink* m_external;
    std::unique_ptr<media::IAudioSink> m_own;
    media::IAudioSink* m_device = nullptr;  // the running one
    media::AudioFormat m_format;
    std::mutex m_lock;
    VoIP2::IVoIPSource* m_source = nullptr;
    std::vector<uint8_t> m_staging;
};
