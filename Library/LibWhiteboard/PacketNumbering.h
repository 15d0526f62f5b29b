// How every whiteboard sender numbers its own packets as they leave, and the stamp that tells
// one whiteboard session's bundles from another's. Format only: no clock but the one read by
// SessionStampNow, no threads. One CPacketNumbering per sender, used by the thread that sends.
#pragma once

#include <cstdint>
#include <span>

namespace wb {

class CPacketNumbering {
public:
    // Numbers a packet that passed CheckPacket (or at least ReadHeader), in place: a graphics
    // packet takes the next position in its graph (from 0 again at a graph-starting type),
    // every packet the sender's next packet number, and the packet is marked numbered. A
    // packet already numbered (a student's, relayed) keeps its numbers and moves no counter.
    // False, with nothing changed, for bytes shorter than a header.
    bool Number(std::span<uint8_t> packet);
    // Both counters back to 0: a new whiteboard session.
    void Reset();

    uint32_t NextPacketNo() const { return m_packetNo; }

private:
    uint32_t m_packetNo = 0;
    uint32_t m_packetOrder = 0;
};

// The session stamp of a wall-clock time: seconds × 1000 + microseconds / 1000, truncated to
// 32 bits.
uint32_t SessionStamp(uint64_t seconds, uint32_t microseconds);
// The stamp of now, taken when a whiteboard session starts and again when it stops.
uint32_t SessionStampNow();
// The stamp a new session takes: now's, or the one after the current stamp when now's equals
// it, since a session stopped within the millisecond it started must still end.
uint32_t NewSessionStamp(uint32_t now, uint32_t current);

}  // namespace wb
