// PCMDataPlayer: plays pushed 16-bit stereo PCM at 32000 Hz through an audio output queue of
// six buffers of 5500 bytes. play copies a piece into a free buffer and queues it, waiting
// while all six are queued; the device hands each buffer back once it has played it. A queue
// that has run dry is made anew before the next piece. Nothing in the running console makes one.
//
// The queue stands on an IAudioSink (OpenAL by default; any sink in tests), restarted at each
// reset, that pulls from the queued buffers.
// Threads: play and reset from any thread, serialised by sysnLock (a play waiting for a free
// buffer holds it); stop from any thread, also while a play waits, which it then releases;
// PullPcm and playerCallback on the device's thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "Platform/Media/AudioSink.h"

class PCMDataPlayer final : private media::IAudioPull {
public:
    static constexpr int kBufferCount = 6;
    static constexpr int kBufferBytes = 5500;
    static constexpr int kSampleRate = 32000;
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerFrame = 4;

    struct AudioQueueBuffer {
        std::array<uint8_t, kBufferBytes> audioData{};
        int audioDataByteSize = 0;
    };

    // device null: the default OpenAL device.
    explicit PCMDataPlayer(media::IAudioSink* device = nullptr);
    ~PCMDataPlayer() override;
    PCMDataPlayer(const PCMDataPlayer&) = delete;
    PCMDataPlayer& operator=(const PCMDataPlayer&) = delete;

    void reset();
    void stop();
    void playLength(const uint8_t* data, int length);
    // True while some buffer is queued.
    bool checkBufferHasUsed();
    // Marks the first free buffer used and answers it; null when all are queued.
    AudioQueueBuffer* getNotUsedBuffer();
    void playerCallback(AudioQueueBuffer* buffer);

    const media::AudioFormat& audioDescription() const { return m_format; }

private:
    int PullPcm(uint8_t* buffer, int capacity) override;
    AudioQueueBuffer* NextFree();  // under m_stateLock
    void StopQueue();

    const std::unique_ptr<media::IAudioSink> m_own;
    media::IAudioSink* const m_device;
    media::AudioFormat m_format;
    std::mutex sysnLock;      // serialises the players
    std::mutex m_deviceLock;  // one device start or stop at a time

    std::mutex m_stateLock;  // guards the buffers, their flags and the play order
    std::condition_variable m_bufferFree;
    std::array<AudioQueueBuffer, kBufferCount> audioQueueBuffers;
    std::array<bool, kBufferCount> audioQueueUsed{};
    media::IAudioSink* m_audioQueue = nullptr;  // the device while the queue runs
    std::deque<int> m_queued;                   // buffers in play order
    int m_playedBytes = 0;                      // of the first queued buffer
    bool m_running = false;
};
