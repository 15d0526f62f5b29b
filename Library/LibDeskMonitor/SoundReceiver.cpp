#include "Library/LibDeskMonitor/SoundReceiver.h"

#include <arpa/inet.h>

#include "Library/LibComm/Log.h"

namespace {
constexpr unsigned kMediaLogModule = 3;  // screen and voice media
}

bool SoundReceiver::Run(uint32_t localAddress, uint32_t serverAddress, uint16_t port,
                        uint32_t timeoutMs) {
    Stop();
    m_client.reset(CreateUMSPChannelClient(this, 0));
    if (!m_client) return false;
    const uint32_t channels[1] = {m_channel};
    const bool started =
        m_client->Connect(ntohl(localAddress), ntohl(serverAddress), port, timeoutMs, 1, channels);
    ORV_LOG(3, kMediaLogModule, "running result:%d \n", started ? 1 : 0);
    if (!started) m_client.reset();
    return started;
}

void SoundReceiver::Stop() {
    m_client.reset();  // joins the client's thread: no callback runs after this
    SetLink(Link::kPending);
}

SoundReceiver::Link SoundReceiver::State() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_link;
}

uint64_t SoundReceiver::Disconnections() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_disconnections;
}

SoundReceiver::Link SoundReceiver::WaitForChange(Link from, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(m_mutex);
    m_changed.wait_for(hold, timeout, [&] { return m_link != from; });
    return m_link;
}

void SoundReceiver::SetLink(Link link) {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_link = link;
        if (link == Link::kDisconnected) ++m_disconnections;
    }
    m_changed.notify_all();
}

void SoundReceiver::OnChannelConnected(uint32_t) { SetLink(Link::kConnected); }

void SoundReceiver::OnChannelConnectFailed(uint32_t) {
    ORV_LOG(3, kMediaLogModule, "SoundReceiver connect failed");
    SetLink(Link::kFailed);
}

void SoundReceiver::OnDisconnected(uint32_t) {
    // The client tries again by itself; releasing it here, on its own thread, would join it
    // from inside itself.
    ORV_LOG(3, kMediaLogModule, "SoundReceiver  Disconnected ");
    SetLink(Link::kDisconnected);
}

void SoundReceiver::OnChannelPacket(uint32_t, uint32_t channel, void* data, uint32_t length) {
    if (m_sink == nullptr || channel != m_channel || length > 0x7FFFFFFFu) return;
    m_sink->PutFrame(static_cast<const uint8_t*>(data), static_cast<int32_t>(length), nullptr, 0);
}
