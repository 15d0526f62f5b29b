#include "Library/LibWhiteboard/ListFinishPackets.h"

#include <algorithm>

#include "Library/LibComm/Log.h"

namespace {
constexpr unsigned kLogModule = 12;  // whiteboard engine
constexpr size_t kReserved = 10;

uint32_t FinishNoOf(const Packet_Info& p) { return p.Word(wb::kOffFinishNo); }
}  // namespace

CListFinishPackets::CListFinishPackets() {
    m_PacketArray.reserve(kReserved);
    m_NeedDealPacketArray.reserve(kReserved);
    m_DiscardPacketArray.reserve(kReserved);
}

void CListFinishPackets::AddPacket(std::span<const uint8_t> packet) {
    wb::ORVSB_PACKET h;
    if (!wb::ReadHeader(packet, h) || h.nPacketSize < wb::kHeaderSize ||
        h.nPacketSize > packet.size() || h.dwKind != wb::PT_GRAPH || h.bFinish != 1)
        return;
    SortPackets(Packet_Info(packet.first(h.nPacketSize)));
    if (!m_PacketArray.empty()) DealPackets();
}

void CListFinishPackets::ReleaseReadyPackets() {
    if (!m_PacketArray.empty()) DealPackets();
}

void CListFinishPackets::SortPackets(Packet_Info info) {
    const uint32_t f = FinishNoOf(info);
    if (f < m_nFinishNo) {
        ORV_LOG(2, kLogModule, "SortPackets 1 FinishNo=%u\n", f);
        m_DiscardPacketArray.push_back(std::move(info));
        return;
    }
    auto at = std::lower_bound(m_PacketArray.begin(), m_PacketArray.end(), f,
                               [](const Packet_Info& p, uint32_t n) { return FinishNoOf(p) < n; });
    if (at != m_PacketArray.end() && FinishNoOf(*at) == f) return;  // duplicate
    m_PacketArray.insert(at, std::move(info));
}

void CListFinishPackets::DealPackets() {
    ORV_LOG(2, kLogModule, "DealPackets 1\n");
    size_t released = 0;
    while (released < m_PacketArray.size()) {
        Packet_Info& next = m_PacketArray[released];
        ORV_LOG(2, kLogModule, "DealPackets pPacket->nFinishNo=%u,m_nFinishNo=%u\n",
                FinishNoOf(next), m_nFinishNo);
        if (FinishNoOf(next) != m_nFinishNo) break;
        if (!m_pCallback || !m_pCallback->IsNextPacketTobe(next.Bytes())) break;
        ORV_LOG(2, kLogModule, "DealPackets 2\n");
        ++m_nFinishNo;
        m_NeedDealPacketArray.push_back(std::move(next));
        ++released;
    }
    m_PacketArray.erase(m_PacketArray.begin(), m_PacketArray.begin() + static_cast<long>(released));
    ORV_LOG(2, kLogModule, "DealPackets 3\n");
}

void CListFinishPackets::SetFinishNo(uint32_t finishNo) {
    m_nFinishNo = finishNo;
    std::vector<Packet_Info> kept;
    for (Packet_Info& p : m_PacketArray) {
        const uint32_t f = FinishNoOf(p);
        if (f == m_nFinishNo) {
            m_NeedDealPacketArray.push_back(std::move(p));
            ++m_nFinishNo;
        } else if (f < finishNo) {
            m_DiscardPacketArray.push_back(std::move(p));
        } else {
            kept.push_back(std::move(p));
        }
    }
    m_PacketArray = std::move(kept);
}

void CListFinishPackets::ResetAll() {
    m_PacketArray.clear();
    m_NeedDealPacketArray.clear();
    m_DiscardPacketArray.clear();
}
