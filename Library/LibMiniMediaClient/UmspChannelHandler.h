// The channel role of a media-server connection: after OCHS it streams the packets of the
// opened channels, a collection of prepared CPKT messages in the socket's queue at a time
// (the stream sends them in one call), taking at most one packet per channel per round so
// that channels interleave. An idle connection looks
// for packets on a poll timer. Owned by its stream; server thread only.
#pragma once

#include <array>
#include <deque>

#include "Library/LibMiniMediaClient/MiniMediaServerCore.h"

// Sends an item's prepared message without copying; holds one reference to the item.
class CChannelSimpleBuffer final : public CTCPStreamBuffer {
public:
    explicit CChannelSimpleBuffer(CChannelPacketItem* item) : m_item(item) {}
    ~CChannelSimpleBuffer() override { m_item->Release(); }

    int GetDataLength() const override { return int(m_item->MessageSize()) - m_read; }
    uint8_t* GetData(int len) override;
    bool Consume(int len) override;
    int GetFreeSpace() const override { return 0; }
    uint8_t* GetWritePointer(int /*len*/) override { return nullptr; }
    bool Commit(int /*len*/) override { return false; }
    int GetSize() const override { return int(m_item->MessageSize()); }

private:
    CChannelPacketItem* m_item;
    int m_read = 0;
};

class CUMSPChannelHandler final : public CUMSPProtocolHandler {
public:
    static constexpr int kMaxPacketsPerCollect = 32;

    CUMSPChannelHandler(CMiniMediaServer& server, CMiniMediaServerStream& stream);
    ~CUMSPChannelHandler() override;

    void OnSendComplete(CTCPStreamBuffer* buffer) override;
    void OnShutdown() override;
    bool ProcessRequest(const _UMS_PACKET& header, std::span<const uint8_t> payload) override;
    void OnChannelPacketStored() override;
    bool HoldsChannels() const override { return m_channelCount > 0; }

private:
    bool ProcessOpenChannelRequest(std::span<const uint8_t> payload);
    void SendChannelPackets();
    void ProcessCheckPacketTimeout();

    CMiniMediaServer& m_server;
    CMiniMediaServerStream& m_stream;
    bool m_bOpened = false;
    uint32_t m_channelCount = 0;
    std::array<uint32_t, umsp::kMaxOpenChannels> m_channels{};
    std::deque<std::unique_ptr<CChannelSimpleBuffer>> m_pending;  // in the stream's queue
    CTimerHandler m_checkTimer;
};
