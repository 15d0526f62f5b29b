#include "Library/LibWhiteboard/PacketNumbering.h"

#include <sys/time.h>

#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace wb {

bool CPacketNumbering::Number(std::span<uint8_t> packet) {
    if (packet.size() < kHeaderSize) return false;
    if (GetWord(packet, kOffNumbered) == 1) return true;
    if (GetWord(packet, kOffKind) == PT_GRAPH) {
        if (IsGraphStartType(GetWord(packet, kOffType))) m_packetOrder = 0;
        PutWord(packet, kOffPacketOrder, m_packetOrder++);
    }
    PutWord(packet, kOffPacketNo, m_packetNo++);
    PutWord(packet, kOffNumbered, 1);
    return true;
}

void CPacketNumbering::Reset() {
    m_packetNo = 0;
    m_packetOrder = 0;
}

uint32_t SessionStamp(uint64_t seconds, uint32_t microseconds) {
    return static_cast<uint32_t>(seconds * 1000 + microseconds / 1000);
}

uint32_t SessionStampNow() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return SessionStamp(static_cast<uint64_t>(now.tv_sec), static_cast<uint32_t>(now.tv_usec));
}

uint32_t NewSessionStamp(uint32_t now, uint32_t current) {
    return now == current ? current + 1 : now;
}

}  // namespace wb
