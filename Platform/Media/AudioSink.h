// Audio output of the platform: a device that pulls 16-bit interleaved PCM from its owner.
// IAudioSink::Start hands it the format and the pull; the device asks for one frame at a time
// (channels × samplesPerFrame × 2 bytes) whenever it has room. Two devices: OpenAL Soft (its
// own pulling thread) and CMemoryAudioSink for tests and recording (pulls only when Pump is
// called, keeping what it pulled and optionally writing it to a raw PCM file).
//
// Threads: Start, Stop and Pump on the owner's thread; IAudioPull::PullPcm on the device's
// pulling thread (OpenAL) or inside Pump (memory sink). Stop returns after the last pull.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace media {

struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;
    int samplesPerFrame = 0;  // per channel, in one pull
    int FrameBytes() const { return channels * samplesPerFrame * 2; }
};

class IAudioPull {
public:
    // Writes at most capacity bytes of PCM into buffer; answers the bytes written (0: none).
    virtual int PullPcm(uint8_t* buffer, int capacity) = 0;

protected:
    virtual ~IAudioPull() = default;
};

class IAudioSink {
public:
    virtual ~IAudioSink() = default;
    virtual bool Start(const AudioFormat& format, IAudioPull* pull) = 0;
    virtual void Stop() = 0;
};

// The default output device through OpenAL Soft; null when the library is missing.
std::unique_ptr<IAudioSink> CreateOpenALAudioSink();

class CMemoryAudioSink final : public IAudioSink {
public:
    // path empty: keep the samples in memory only; else also append them to that raw file.
    explicit CMemoryAudioSink(std::string path = {}) : m_path(std::move(path)) {}
    ~CMemoryAudioSink() override { Stop(); }

    bool Start(const AudioFormat& format, IAudioPull* pull) override;
    void Stop() override;
    // Pulls frames one by one; answers how many gave bytes.
    int Pump(int frames);
    const std::vector<int16_t>& Samples() const { return m_samples; }
    const AudioFormat& Format() const { return m_format; }

private:
    std::string m_path;
    AudioFormat m_format;
    IAudioPull* m_pull = nullptr;
    std::FILE* m_file = nullptr;
    std::vector<uint8_t> m_frame;
    std::vector<int16_t> m_samples;
};

}  // namespace media
