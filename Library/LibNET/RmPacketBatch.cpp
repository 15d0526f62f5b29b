#include "Library/LibNET/RmPacketBatch.h"

#include <algorithm>

#include "Library/LibNET/UdpSocket.h"

void CRmPacketBatch::Create(size_t largestPacket) {
    m_slot = largestPacket;
    m_storage.assign(kCapacity * largestPacket, 0);
    m_count = 0;
}

CRmPacketBatch::Added CRmPacketBatch::Add(std::span<const uint8_t> packet) {
    if (packet.size() > m_slot) return Added::kTooLarge;
    std::copy(packet.begin(), packet.end(), m_storage.begin() + m_count * m_slot);
    m_lengths[m_count] = packet.size();
    return ++m_count == kCapacity ? Added::kNowFull : Added::kHeld;
}

void CRmPacketBatch::Flush(CUDPSocket& socket, const CIPAddress& address) {
    if (m_count == 0) return;
    std::array<std::span<const uint8_t>, kCapacity> packets;
    for (size_t i = 0; i < m_count; ++i) packets[i] = {m_storage.data() + i * m_slot, m_lengths[i]};
    socket.SendBatch(std::span(packets).first(m_count), address);
    m_count = 0;
}
