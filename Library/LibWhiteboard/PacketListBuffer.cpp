#include "Library/LibWhiteboard/PacketListBuffer.h"

bool CPacketListBuffer::AddPacket(std::span<const uint8_t> packet) {
    wb::ORVSB_PACKET h;
    if (!wb::ReadHeader(packet, h) || h.nPacketSize < wb::kHeaderSize ||
        h.nPacketSize > packet.size())
        return false;
    while (!m_packets.empty() && m_packets.size() >= m_capacity) m_packets.pop_front();
    if (m_capacity == 0) return false;
    m_packets.emplace_back(packet.first(h.nPacketSize));
    return true;
}
