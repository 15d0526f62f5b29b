#include "Library/LibScreenVideo/PCMDataPlayer.h"

#include <algorithm>
#include <cstring>

#include "Platform/Foundation/Error.h"

namespace {

constexpr const char* kLog = "audio";

}  // namespace

PCMDataPlayer::PCMDataPlayer(media::IAudioSink* device)
    : m_own(device == nullptr ? media::CreateOpenALAudioSink() : nullptr),
      m_device(device != nullptr ? device : m_own.get()) {
    m_format.sampleRate = kSampleRate;
    m_format.channels = kChannels;
    m_format.samplesPerFrame = kBufferBytes / kBytesPerFrame;  // one buffer per pull
    reset();
}

PCMDataPlayer::~PCMDataPlayer() {
    StopQueue();
    fnd::diag(fnd::DiagLevel::Info, kLog, "PCMDataPlayer dealloc...");
}

void PCMDataPlayer::StopQueue() {
    media::IAudioSink* device = nullptr;
    {
        std::lock_guard hold(m_stateLock);
        device = m_audioQueue;
        m_audioQueue = nullptr;
        m_running = false;
    }
    m_bufferFree.notify_all();
    if (device == nullptr) return;
    {
        std::lock_guard starting(m_deviceLock);
        device->Stop();  // returns after the last pull; the pull takes m_stateLock
    }
    std::lock_guard hold(m_stateLock);
    m_queued.clear();
    m_playedBytes = 0;
    audioQueueUsed.fill(false);
}

// Not under sysnLock: a player waiting there for a free buffer is released by this.
void PCMDataPlayer::stop() { StopQueue(); }

void PCMDataPlayer::reset() {
    std::lock_guard serial(sysnLock);
    StopQueue();
    for (int i = 0; i < kBufferCount; ++i) {
        fnd::diag(fnd::DiagLevel::Info, kLog, "AudioQueueAllocateBuffer i = %d,result = %d", i, 0);
    }
    {
        std::lock_guard hold(m_stateLock);
        audioQueueUsed.fill(false);
        m_queued.clear();
        m_playedBytes = 0;
    }
    std::lock_guard starting(m_deviceLock);
    if (m_device != nullptr && m_device->Start(m_format, this)) {
        std::lock_guard hold(m_stateLock);
        m_audioQueue = m_device;
        m_running = true;
    }
    fnd::diag(fnd::DiagLevel::Info, kLog, "PCMDataPlayer reset");
}

bool PCMDataPlayer::checkBufferHasUsed() {
    bool used = false;
    {
        std::lock_guard hold(m_stateLock);
        used =
            std::find(audioQueueUsed.begin(), audioQueueUsed.end(), true) != audioQueueUsed.end();
    }
    if (!used) fnd::diag(fnd::DiagLevel::Info, kLog, "PCMDataPlayer: playback interrupted");
    return used;
}

PCMDataPlayer::AudioQueueBuffer* PCMDataPlayer::NextFree() {
    for (int i = 0; i < kBufferCount; ++i) {
        if (!audioQueueUsed[i]) {
            audioQueueUsed[i] = true;
            return &audioQueueBuffers[i];
        }
    }
    return nullptr;
}

PCMDataPlayer::AudioQueueBuffer* PCMDataPlayer::getNotUsedBuffer() {
    std::lock_guard hold(m_stateLock);
    return NextFree();
}

void PCMDataPlayer::playerCallback(AudioQueueBuffer* buffer) {
    {
        std::lock_guard hold(m_stateLock);
        for (int i = 0; i < kBufferCount; ++i) {
            if (&audioQueueBuffers[i] == buffer) audioQueueUsed[i] = false;
        }
    }
    m_bufferFree.notify_all();
}

void PCMDataPlayer::playLength(const uint8_t* data, int length) {
    if (data == nullptr || length <= 0) return;
    bool running = false;
    {
        std::lock_guard hold(m_stateLock);
        running = m_running;
    }
    if (!running || !checkBufferHasUsed()) reset();

    std::lock_guard serial(sysnLock);
    std::unique_lock hold(m_stateLock);
    AudioQueueBuffer* buffer = nullptr;
    // A queue that stops while we wait takes no more pieces.
    m_bufferFree.wait(hold, [&] { return !m_running || (buffer = NextFree()) != nullptr; });
    if (buffer == nullptr) return;
    const int bytes = std::min(length, kBufferBytes);
    std::memcpy(buffer->audioData.data(), data, size_t(bytes));
    buffer->audioDataByteSize = bytes;
    m_queued.push_back(static_cast<int>(buffer - audioQueueBuffers.data()));
}

int PCMDataPlayer::PullPcm(uint8_t* out, int capacity) {
    AudioQueueBuffer* played = nullptr;
    int bytes = 0;
    {
        std::lock_guard hold(m_stateLock);
        if (m_queued.empty() || capacity <= 0) return 0;
        AudioQueueBuffer& head = audioQueueBuffers[m_queued.front()];
        bytes = std::min(capacity, head.audioDataByteSize - m_playedBytes);
        std::memcpy(out, head.audioData.data() + m_playedBytes, size_t(bytes));
        m_playedBytes += bytes;
        if (m_playedBytes >= head.audioDataByteSize) {
            played = &head;
            m_queued.pop_front();
            m_playedBytes = 0;
        }
    }
    if (played != nullptr) playerCallback(played);
    return bytes;
}
