// CRTPDemultiplexer: sorts the packets of one media channel by stream id, discovers new
// streams, hands each packet to its stream's association and drops streams silent for longer
// than the time-out. At most kMaxStreams live at once: a further new stream is refused (its
// packets counted and dropped) after a scan for dead ones. Not locked: all calls from one
// thread at a time (the channel's receiving thread).
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace VoIP2 {

// Milliseconds of the wall clock, wrapping at 32 bits.
uint32_t VoIPWallClockMs();

struct RTPDemultiplexerStats {
    uint64_t shortPackets = 0;    // fewer bytes than the media packet header
    uint64_t refusedStreams = 0;  // packets of new streams beyond the cap
    uint64_t deadStreams = 0;     // streams removed by a scan
};

class CRTPDemultiplexer {
public:
    static constexpr size_t kMaxStreams = 32;  // a class never has more speakers at once
    using Clock = std::function<uint32_t()>;

    explicit CRTPDemultiplexer(Clock clock = VoIPWallClockMs) : m_clock(std::move(clock)) {}
    virtual ~CRTPDemultiplexer() { Destroy(); }
    CRTPDemultiplexer(const CRTPDemultiplexer&) = delete;
    CRTPDemultiplexer& operator=(const CRTPDemultiplexer&) = delete;

    bool Create(uint32_t timeoutMs);
    void ProcessPacket(const uint8_t* packet, int length, uint32_t value32, uint16_t value16);
    void ScanForDeadStreams();
    bool AddStream(uint32_t streamId, void* assoc);
    bool RemoveStream(uint32_t streamId);
    void RemoveAllStreams() { m_streams.clear(); }
    void* GetStreamAssoc(uint32_t streamId) const;
    bool SetStreamAssoc(uint32_t streamId, void* assoc);
    // Reports every stream to OnDeleteStream (ascending ids) and empties the map.
    void Destroy();

    size_t StreamCount() const { return m_streams.size(); }
    const RTPDemultiplexerStats& Stats() const { return m_stats; }

protected:
    virtual void OnNewStream(uint32_t, uint32_t, uint16_t) {}
    virtual void OnStreamPacket(uint32_t, void*, const uint8_t*, int) {}
    virtual void OnDeleteStream(uint32_t, void*) {}

private:
    struct Stream {
        uint32_t lastSeen = 0;
        void* assoc = nullptr;
    };

    Clock m_clock;
    std::map<uint32_t, Stream> m_streams;
    uint32_t m_timeoutMs = 0xFFFFFFFFu;
    RTPDemultiplexerStats m_stats;
};

}  // namespace VoIP2
