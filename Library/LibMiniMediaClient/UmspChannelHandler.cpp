#include "Library/LibMiniMediaClient/UmspChannelHandler.h"

#include <cstddef>
#include <new>

uint8_t* CChannelSimpleBuffer::GetData(int len) {
    if (len < 0 || GetDataLength() < len) return nullptr;
    return const_cast<uint8_t*>(m_item->Message()) + m_read;
}

bool CChannelSimpleBuffer::Consume(int len) {
    if (len < 0 || GetDataLength() < len) return false;
    m_read += len;
    return true;
}

CUMSPChannelHandler::CUMSPChannelHandler(CMiniMediaServer& server, CMiniMediaServerStream& stream)
    : m_server(server),
      m_stream(stream),
      m_checkTimer(server.Options().channelPollMs, true, [this] { ProcessCheckPacketTimeout(); }) {}

CUMSPChannelHandler::~CUMSPChannelHandler() { OnShutdown(); }

bool CUMSPChannelHandler::ProcessRequest(const _UMS_PACKET& header,
                                         std::span<const uint8_t> payload) {
    if (header.code == umsp::kKeep || header.code == umsp::kZero) return true;
    if (header.code == umsp::kOpenChannels) return ProcessOpenChannelRequest(payload);
    return false;
}

bool CUMSPChannelHandler::ProcessOpenChannelRequest(std::span<const uint8_t> payload) {
    const auto request = umsp::ParseOpenChannels(payload);
    if (!request) return false;
    // One OCHS per connection: a repeat would open its channels a second time and keep them
    // open after the connection ends, so it changes nothing.
    if (m_bOpened) return true;
    m_bOpened = true;
    for (uint32_t i = 0; i < request->count; ++i) {
        if (m_server.Packets().AddChannel(request->ids[i])) {
            m_channels[m_channelCount++] = request->ids[i];
        }
    }
    SendChannelPackets();
    return true;
}

void CUMSPChannelHandler::SendChannelPackets() {
    if (!m_pending.empty()) return;
    const long task = m_stream.TaskId();
    const bool local = m_stream.IsLocalPeer();
    int collected = 0;
    bool found = true;
    while (found && collected < kMaxPacketsPerCollect) {
        found = false;
        for (uint32_t i = 0; i < m_channelCount && collected < kMaxPacketsPerCollect; ++i) {
            CChannelPacketItem* item =
                m_server.Packets().GetChannelPacket(m_channels[i], task, local);
            if (item == nullptr) continue;
            auto* buffer = new (std::nothrow) CChannelSimpleBuffer(item);
            if (buffer == nullptr) {
                item->Release();
                continue;
            }
            m_pending.emplace_back(buffer);
            found = true;
            ++collected;
        }
    }
    if (m_pending.empty()) {
        if (!m_checkTimer.IsScheduled()) m_server.Engine().StartTimer(&m_checkTimer);
        return;
    }
    // The whole collection goes into the stream's queue, so the stream sends it in one call.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (!m_stream.QueueSend(m_pending[i].get())) {
            // The stream is going away: what it never took is freed here, the rest with it.
            m_pending.erase(m_pending.begin() + std::ptrdiff_t(i), m_pending.end());
            return;
        }
    }
}

void CUMSPChannelHandler::OnSendComplete(CTCPStreamBuffer* buffer) {
    // The stream finishes its buffers in queue order.
    if (m_pending.empty() || buffer != m_pending.front().get()) return;
    m_pending.pop_front();
    if (m_pending.empty()) SendChannelPackets();
}

void CUMSPChannelHandler::ProcessCheckPacketTimeout() {
    m_server.Engine().StopTimer(&m_checkTimer);
    SendChannelPackets();
}

void CUMSPChannelHandler::OnChannelPacketStored() {
    // Only a connection waiting on its poll timer is idle; a busy one collects on completion.
    if (m_checkTimer.IsScheduled()) ProcessCheckPacketTimeout();
}

void CUMSPChannelHandler::OnShutdown() {
    // Runs once the stream's queues are empty, so the buffers in flight can go too.
    m_server.Engine().StopTimer(&m_checkTimer);
    m_pending.clear();
    for (uint32_t i = 0; i < m_channelCount; ++i) {
        m_server.Packets().RemoveChannel(m_channels[i], m_stream.TaskId());
    }
    m_channelCount = 0;
}
