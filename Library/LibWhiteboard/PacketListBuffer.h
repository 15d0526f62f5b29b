// CPacketListBuffer: a bounded list of copies of the packets a student-role client sent,
// oldest first, so it can send them again on a lost-packet request. Beyond its capacity
// the oldest copy goes. Owned by the student-role client; any thread, under GetLock().
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibWhiteboard/PacketInfo.h"

class CPacketListBuffer {
public:
    explicit CPacketListBuffer(uint32_t capacity) : m_capacity(capacity) {}

    CCriticalSection& GetLock() { return m_lock; }
    // Copies the packet's nPacketSize bytes; false (nothing kept) when the bytes do not
    // hold a header or that many bytes. Caller holds GetLock().
    bool AddPacket(std::span<const uint8_t> packet);

    uint32_t Capacity() const { return m_capacity; }
    const std::deque<Packet_Info>& Packets() const { return m_packets; }  // under GetLock()

private:
    uint32_t m_capacity;
    std::deque<Packet_Info> m_packets;  // oldest first
    CCriticalSection m_lock;
};
