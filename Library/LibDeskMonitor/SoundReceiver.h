// SoundReceiver: takes a student's voice packets from one media channel (the UMSP channel
// client) and puts each into the voice chain's first module. The client reconnects by itself
// after a disconnection; it is released only from the owner's thread (Stop or the
// destructor), never from the client's own callbacks.
//
// Threads: SetChannelId, SetSink, Run, Stop on the owner's thread; the callbacks on the
// client's thread. The sink is set before Run and not changed while running.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Library/LibMiniMediaClient/UmspChannelClient.h"
#include "Library/LibVoIP2/VoIPFrame.h"

class SoundReceiver final : public IUMSPChannelClientCallback {
public:
    static constexpr uint32_t kVoiceChannel = 35;

    SoundReceiver() = default;
    ~SoundReceiver() override { Stop(); }
    SoundReceiver(const SoundReceiver&) = delete;
    SoundReceiver& operator=(const SoundReceiver&) = delete;

    void SetChannelId(uint32_t channel) { m_channel = channel; }
    void SetSink(VoIP2::IVoIPSink* sink) { m_sink = sink; }
    // Addresses in network byte order. True when the client was made and its first connection
    // attempt is under way; false (and nothing left running) otherwise. The attempt's outcome
    // follows in State().
    bool Run(uint32_t localAddress, uint32_t serverAddress, uint16_t port, uint32_t timeoutMs);
    void Stop();

    enum class Link { kPending, kConnected, kFailed, kDisconnected };
    Link State();
    bool Connected() { return State() == Link::kConnected; }
    uint64_t Disconnections();
    // Waits until the link leaves `from` (or the timeout passes); answers the state then.
    Link WaitForChange(Link from, std::chrono::milliseconds timeout);

    void OnChannelConnected(uint32_t context) override;
    void OnChannelConnectFailed(uint32_t context) override;
    void OnDisconnected(uint32_t context) override;
    void OnChannelPacket(uint32_t context, uint32_t channel, void* data, uint32_t length) override;

private:
    void SetLink(Link link);

    VoIP2::IVoIPSink* m_sink = nullptr;
    UMSPChannelClientPtr m_client;
    uint32_t m_channel = 0;
    std::mutex m_mutex;  // guards m_link and m_disconnections
    std::condition_variable m_changed;
    Link m_link = Link::kPending;
    uint64_t m_disconnections = 0;
};
