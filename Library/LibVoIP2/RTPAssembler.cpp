#include "Library/LibVoIP2/RTPAssembler.h"

#include <cstring>
#include <new>
#include <span>

#include "Library/LibVoIP2/VoIPPacketHeader.h"

namespace VoIP2 {

bool CRTPAssembler::Create(uint16_t streamType, uint32_t streamId, uint32_t maxFrame) {
    m_streamType = streamType;
    m_streamId = streamId;
    m_frame.reset(new (std::nothrow) uint8_t[maxFrame == 0 ? 1 : maxFrame]);
    m_cbMaxFrame = m_frame ? maxFrame : 0;
    m_cbFrame = 0;
    return m_frame != nullptr;
}

void CRTPAssembler::ProcessPacket(const uint8_t* packet, int length) {
    tagVOIPPACKETHEADER header;
    std::span<const uint8_t> piece;
    if (packet == nullptr || length < 0 ||
        !ReadVoIPPacketHeader({packet, static_cast<size_t>(length)}, header, piece)) {
        ++m_stats.shortPackets;
        m_cbFrame = 0;
        return;
    }
    if (header.streamId != m_streamId || header.streamType != m_streamType) {
        ++m_stats.otherStream;
        return;
    }
    if (m_cbFrame > 0 && header.sequence != m_expected) {
        ++m_stats.outOfSequence;
        m_cbFrame = 0;
        return;
    }
    if (m_cbFrame == 0) {
        if ((header.flags & kVoIPFlagFirst) == 0) {
            ++m_stats.noFirstPiece;
            return;
        }
        m_expected = header.sequence;
    }
    if (piece.size() > m_cbMaxFrame - m_cbFrame) {
        ++m_stats.oversized;
        m_cbFrame = 0;
        return;
    }
    if (!piece.empty()) std::memcpy(m_frame.get() + m_cbFrame, piece.data(), piece.size());
    m_cbFrame += static_cast<uint32_t>(piece.size());
    if ((header.flags & kVoIPFlagLast) != 0) {
        ++m_stats.frames;
        const uint32_t length = m_cbFrame;
        m_cbFrame = 0;
        OnFrame(m_frame.get(), static_cast<int>(length), header.timestamp,
                header.flags & kVoIPFlagKey);
    }
    m_expected = static_cast<uint16_t>(m_expected + 1);
}

void CRTPAssembler::OnFrame(const uint8_t*, int, uint32_t, int) {}

}  // namespace VoIP2
