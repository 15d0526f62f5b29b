#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Media/AudioSink.h"
#include "Platform/Media/SoundDevice.h"

namespace media {

namespace {

constexpr int kQueuedBuffers = 8;  // frames queued ahead of the device
constexpr auto kRefillPeriod = std::chrono::milliseconds(5);

// One streaming source with queued buffers; a thread refills processed buffers by pulling.
class COpenALAudioSink final : public IAudioSink {
public:
    ~COpenALAudioSink() override { Stop(); }

    bool Start(const AudioFormat& format, IAudioPull* pull) override {
        Stop();
        if (pull == nullptr || format.FrameBytes() <= 0 || format.channels > 2) return false;
        RouteSoundLibraryMessages();
        m_device = alcOpenDevice(nullptr);
        if (m_device == nullptr) {
            ReportNoSoundDevice();
            return false;
        }
        m_context = alcCreateContext(m_device, nullptr);
        if (m_context == nullptr || alcMakeContextCurrent(m_context) == ALC_FALSE) {
            Stop();
            return false;
        }
        alGenSources(1, &m_source);
        alGenBuffers(kQueuedBuffers, m_buffers);
        if (alGetError() != AL_NO_ERROR) {
            Stop();
            return false;
        }
        m_format = format;
        m_pull = pull;
        m_frame.assign(static_cast<size_t>(format.FrameBytes()), 0);
        for (ALuint buffer : m_buffers) Fill(buffer);
        alSourcePlay(m_source);
        m_stopping = false;
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop() override {
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                m_stopping = true;
            }
            m_wake.notify_all();
            m_thread.join();
        }
        if (m_source != 0) {
            alSourceStop(m_source);
            alSourcei(m_source, AL_BUFFER, 0);
            alDeleteSources(1, &m_source);
            alDeleteBuffers(kQueuedBuffers, m_buffers);
            m_source = 0;
        }
        if (m_context != nullptr) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
            m_context = nullptr;
        }
        if (m_device != nullptr) alcCloseDevice(m_device);
        m_device = nullptr;
        m_pull = nullptr;
    }

private:
    void Fill(ALuint buffer) {
        int bytes = m_pull->PullPcm(m_frame.data(), static_cast<int>(m_frame.size()));
        if (bytes <= 0) {  // nothing to play: keep the device fed with silence
            std::fill(m_frame.begin(), m_frame.end(), 0);
            bytes = static_cast<int>(m_frame.size());
        }
        alBufferData(buffer, m_format.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     m_frame.data(), bytes, m_format.sampleRate);
        alSourceQueueBuffers(m_source, 1, &buffer);
    }

    void Run() {
        std::unique_lock<std::mutex> hold(m_mutex);
        while (!m_wake.wait_for(hold, kRefillPeriod, [this] { return m_stopping; })) {
            ALint processed = 0;
            alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(m_source, 1, &buffer);
                Fill(buffer);
            }
            ALint state = 0;
            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) alSourcePlay(m_source);  // restart after an underrun
        }
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    ALuint m_source = 0;
    ALuint m_buffers[kQueuedBuffers] = {};
    AudioFormat m_format;
    IAudioPull* m_pull = nullptr;
    std::vector<uint8_t> m_frame;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace

std::unique_ptr<IAudioSink> CreateOpenALAudioSink() { return std::make_unique<COpenALAudioSink>(); }

}  // namespace media
