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
    m_connected = false;
}

void SoundReceiver::OnChannelConnected(uint32_t) { m_connected = true; }

void SoundReceiver::OnChannelConnectFailed(uint32_t) { m_connected = false; }

void SoundReceiver::OnDisconnected(uint32_t) {
    // The client tries again by itself; releasing it here, on its own thread, would join it
    // from inside itself.
    ORV_LOG(3, kMediaLogModule, "SoundReceiver  Disconnected ");
    m_connected = false;
    ++m_disconnections;
}

void SoundReceiver::OnChannelPacket(uint32_t, uint32_t channel, void* data, uint32_t length) {
    if (m_sink == nullptr || channel != m_channel || length > 0x7FFFFFFFu) return;
    m_sink->PutFrame(static_cast<const uint8_t*>(data), static_cast<int32_t>(length), nullptr, 0);
}
