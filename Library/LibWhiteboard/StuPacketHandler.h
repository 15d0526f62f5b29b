// CStuPacketHandler: puts one student's packet stream back into the student's own packet
// order, asks the student once for each missing number ({9, 16, expected, 0}; number 0 at
// every out-of-order arrival until it comes) and gives the student's graphs ids and finish
// numbers from a numbering the teacher controls: the server's class counters, or its own
// under own numbering. Packets waiting behind a gap are capped (kMaxPending); beyond the
// cap the highest numbers are dropped, and the student resends them after the request.
//
// Owned by the server's member entry or by an individual sender. Main thread only; the
// callbacks are made on the caller's thread, inside AddPacket.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "Library/LibWhiteboard/PacketInfo.h"
#include "Library/LibWhiteboard/WhiteboardCounters.h"

class CStuPacketHandler {
public:
    // Packets waiting behind a gap; a student sends far fewer between two requests.
    static constexpr size_t kMaxPending = 4096;

    class ICallback {
    public:
        virtual ~ICallback() = default;
        virtual void SendStudentPackets(std::span<const uint8_t> packet, uint32_t length,
                                        uint32_t studentAddress) = 0;
        virtual void SendNeedLostPacketCmd(std::span<const uint8_t> command, uint32_t length,
                                           uint32_t studentAddress) = 0;
    };

    struct Counters {
        uint64_t handedOn = 0;
        uint64_t oldOrDuplicate = 0;
        uint64_t malformed = 0;  // shorter than a header or than its nPacketSize
        uint64_t overCap = 0;    // dropped beyond kMaxPending
        uint64_t lostRequests = 0;
    };

    // classCounters: the server's counters used without own numbering (may be null only
    // under own numbering); must outlive the handler.
    CStuPacketHandler(uint32_t studentAddress, ICallback* callback,
                      CWhiteboardCounters* classCounters);

    void SetOwnNumbering(bool own) { m_ownNumbering = own; }
    void AddPacket(std::span<const uint8_t> packet, uint32_t length);
    // Expected number, current graph id and own counters back to 0; pending freed.
    void ResetStuPacketHandle();
    void FreePacketArray() { m_pending.clear(); }

    uint32_t ExpectedPacketNo() const { return m_expected; }
    size_t PendingCount() const { return m_pending.size(); }
    const Counters& Stats() const { return m_stats; }

private:
    void SortIn(Packet_Info info, uint32_t number);
    void DealPackets();
    void Renumber(Packet_Info& info);
    void RequestLost();

    uint32_t m_expected = 0;
    uint32_t m_lastRequested = 0;
    std::deque<Packet_Info> m_pending;  // by nPacketNo ascending, no two alike
    ICallback* m_callback;
    uint32_t m_currentGraphID = 0;
    uint32_t m_studentAddress;
    bool m_ownNumbering = false;
    CWhiteboardCounters m_own;
    CWhiteboardCounters* m_class;
    Counters m_stats;
};
