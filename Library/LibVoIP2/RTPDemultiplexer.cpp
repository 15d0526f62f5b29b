#include "Library/LibVoIP2/RTPDemultiplexer.h"

#include <sys/time.h>

#include <vector>

#include "Library/LibVoIP2/VoIPPacketHeader.h"

namespace VoIP2 {

uint32_t VoIPWallClockMs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_usec) / 1000u);
}

bool CRTPDemultiplexer::Create(uint32_t timeoutMs) {
    m_timeoutMs = timeoutMs;
    return true;
}

void CRTPDemultiplexer::ProcessPacket(const uint8_t* packet, int length, uint32_t value32,
                                      uint16_t value16) {
    tagVOIPPACKETHEADER header;
    std::span<const uint8_t> payload;
    if (packet == nullptr || length < 0 ||
        !ReadVoIPPacketHeader({packet, static_cast<size_t>(length)}, header, payload)) {
        ++m_stats.shortPackets;
        return;
    }
    const uint32_t now = m_clock();
    auto found = m_streams.find(header.streamId);
    if (found == m_streams.end()) {
        if (m_streams.size() >= kMaxStreams) ScanForDeadStreams();
        if (m_streams.size() >= kMaxStreams) {
            ++m_stats.refusedStreams;
            return;
        }
        m_streams[header.streamId] = Stream{now, nullptr};
        OnNewStream(header.streamId, value32, value16);
        OnStreamPacket(header.streamId, nullptr, packet, length);
        return;
    }
    found->second.lastSeen = now;
    OnStreamPacket(header.streamId, found->second.assoc, packet, length);
}

void CRTPDemultiplexer::ScanForDeadStreams() {
    const uint32_t now = m_clock();
    std::vector<uint32_t> dead;
    for (const auto& [id, stream] : m_streams) {
        if (static_cast<uint32_t>(now - stream.lastSeen) >= m_timeoutMs) dead.push_back(id);
    }
    for (uint32_t id : dead) {
        auto found = m_streams.find(id);
        if (found == m_streams.end()) continue;
        void* assoc = found->second.assoc;
        OnDeleteStream(id, assoc);
        m_streams.erase(id);
        ++m_stats.deadStreams;
    }
}

bool CRTPDemultiplexer::AddStream(uint32_t streamId, void* assoc) {
    return m_streams.emplace(streamId, Stream{m_clock(), assoc}).second;
}

bool CRTPDemultiplexer::RemoveStream(uint32_t streamId) { return m_streams.erase(streamId) != 0; }

void* CRTPDemultiplexer::GetStreamAssoc(uint32_t streamId) const {
    auto found = m_streams.find(streamId);
    return found == m_streams.end() ? nullptr : found->second.assoc;
}

bool CRTPDemultiplexer::SetStreamAssoc(uint32_t streamId, void* assoc) {
    auto found = m_streams.find(streamId);
    if (found == m_streams.end()) return false;
    found->second.assoc = assoc;
    return true;
}

void CRTPDemultiplexer::Destroy() {
    // Called from the destructor too, where the overrides are already gone (by design: the
    // owner releases its per-stream objects itself).
    auto streams = std::move(m_streams);
    m_streams.clear();
    for (const auto& [id, stream] : streams) OnDeleteStream(id, stream.assoc);
}

}  // namespace VoIP2
