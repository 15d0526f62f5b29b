#include "Library/LibNET/RmReceiverEngine.h"

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/Log.h"
#include "Library/LibNET/RmHeader.h"

CRmReceiverEngine::CRmReceiverEngine(IReliableMulticastReceiver::ICallback* callback,
                                     uint32_t context)
    : m_callback(callback), m_context(context) {}

bool CRmReceiverEngine::Start(float kbps, float windowSeconds, uint16_t payloadSize, uint16_t k) {
    ResetStatistics();
    if (payloadSize == 0 || payloadSize > rm::kChunkLengthMask) return false;
    const int groups = rm::WindowGroups(kbps, windowSeconds, payloadSize, k);
    if (!Create(groups, k, payloadSize + rm::kChunkHeadSize)) return false;
    m_receiveSize = payloadSize + rm::kFecHeaderSize + rm::kChunkHeadSize;
    return true;
}

void CRmReceiverEngine::Stop() {
    if (m_packets != 0) {
        ORV_LOG(2, 0, "*** Total Packets: %d, Total Lost Packets: %d, Lost Ratio: %0.2f%% ***",
                static_cast<int>(m_packets), static_cast<int>(m_lost), 100.0 * m_lost / m_packets);
    }
    ResetStatistics();
    Destroy();
}

void CRmReceiverEngine::ResetStatistics() {
    m_started = false;
    m_lastSequence = 0;
    m_packets = 0;
    m_lost = 0;
}

void CRmReceiverEngine::SetCallback(IReliableMulticastReceiver::ICallback* callback,
                                    uint32_t context) {
    CAutoLock lock(m_callbackLock);
    m_callback = callback;
    m_context = context;
}

void CRmReceiverEngine::SetSenderFilter(uint32_t ip, uint16_t port) {
    m_filterIp = ip;
    m_filterPort = port;
}

bool CRmReceiverEngine::PassesFilter(uint32_t ip, uint16_t port) const {
    const uint32_t wantIp = m_filterIp;
    const uint16_t wantPort = m_filterPort;
    return (wantIp == 0 || wantIp == ip) && (wantPort == 0 || wantPort == port);
}

void CRmReceiverEngine::OnDataPacket(std::span<const uint8_t> datagram, uint32_t ip,
                                     uint16_t port) {
    if (!PassesFilter(ip, port)) {
        ++m_drops[static_cast<int>(Drop::kFiltered)];
        return;
    }
    DecodePacket(datagram);
    _ADAPTIVE_FEC_PACKET header;
    if (rm::ReadFecHeader(datagram, header)) CountSequence(header.wSequence);
}

void CRmReceiverEngine::CountSequence(uint16_t sequence) {
    if (!m_started) {
        m_started = true;
        m_lastSequence = sequence;
        m_packets = 1;
        return;
    }
    const int ahead = rm::SerialDiff(sequence, m_lastSequence);
    if (ahead <= 0) return;
    m_packets += ahead;
    m_lost += ahead - 1;
    m_lastSequence = sequence;
}

size_t CRmReceiverEngine::OnQueryPacket(std::span<const uint8_t> datagram, uint32_t ip,
                                        uint16_t port, std::span<uint8_t> report) {
    if (!PassesFilter(ip, port)) {
        ++m_drops[static_cast<int>(Drop::kFiltered)];
        return 0;
    }
    _RM_QUERY_PACKET query;
    if (!rm::ReadQuery(datagram, query)) {
        ++m_drops[static_cast<int>(Drop::kBadQuery)];
        return 0;
    }
    if (AwaitingSession() || query.dwSessionId != Session()) {
        ++m_drops[static_cast<int>(Drop::kForeignQuery)];
        return 0;
    }
    if (!AdvanceToGroup(query.wNewestGroup)) return 0;

    _RM_NAK_PACKET nak;
    nak.dwSessionId = query.dwSessionId;
    nak.dwClock = query.dwClock;
    nak.wRound = query.wRound;
    const uint16_t newest = NewestGroup();
    for (int behind = HeldGroups() - 1; behind >= 1 && nak.wCount < rm::kMaxNakEntries; --behind) {
        const uint16_t group = static_cast<uint16_t>(newest - behind);
        const int missing = GetNumPacketsLostInGroup(group);
        if (missing != 0) nak.entries[nak.wCount++] = {group, static_cast<uint8_t>(missing)};
    }
    if (nak.wCount == 0) return 0;
    return rm::WriteNak(report, nak);
}

void CRmReceiverEngine::OnNewSession(uint32_t session) {
    ResetStatistics();
    CAutoLock lock(m_callbackLock);
    if (m_callback != nullptr) m_callback->OnNewSession(session, m_context);
}

void CRmReceiverEngine::OnPayloadDecoded(uint16_t group, uint8_t index,
                                         std::span<const uint8_t> payload) {
    CAutoLock lock(m_callbackLock);
    CByteReader reader(payload);
    uint16_t head = 0;
    while (reader.ReadU16(head)) {
        const uint16_t length = head & rm::kChunkLengthMask;
        std::span<const uint8_t> chunk;
        if (!reader.Take(length, chunk)) {
            // Reported as lost, so a frame in progress is dropped rather than spliced.
            ++m_drops[static_cast<int>(Drop::kBadChunk)];
            if (m_callback != nullptr) m_callback->OnPayloadLost(group, index, m_context);
            return;
        }
        if (length != 0 && m_callback != nullptr) {
            m_callback->OnPayload(chunk.data(), length, m_context,
                                  (head & rm::kChunkFirstOfFrame) != 0,
                                  (head & rm::kChunkLastOfFrame) != 0);
        }
        if (head & rm::kChunkLastInPacket) return;
    }
}

void CRmReceiverEngine::OnPayloadLost(uint16_t group, uint8_t index) {
    CAutoLock lock(m_callbackLock);
    if (m_callback != nullptr) m_callback->OnPayloadLost(group, index, m_context);
}
