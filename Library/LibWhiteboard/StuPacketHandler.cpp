#include "Library/LibWhiteboard/StuPacketHandler.h"

#include <algorithm>

#include "Library/LibWhiteboard/WhiteboardCommand.h"

CStuPacketHandler::CStuPacketHandler(uint32_t studentAddress, ICallback* callback,
                                     CWhiteboardCounters* classCounters)
    : m_callback(callback), m_studentAddress(studentAddress), m_class(classCounters) {}

void CStuPacketHandler::AddPacket(std::span<const uint8_t> packet, uint32_t length) {
    wb::ORVSB_PACKET h;
    if (length > packet.size() || !wb::ReadHeader(packet.first(length), h) ||
        h.nPacketSize != length) {
        ++m_stats.malformed;
        return;
    }
    SortIn(Packet_Info(packet.first(length)), h.nPacketNo);
    if (!m_pending.empty()) DealPackets();
}

void CStuPacketHandler::SortIn(Packet_Info info, uint32_t number) {
    if (number < m_expected) {
        ++m_stats.oldOrDuplicate;
        return;
    }
    auto at = std::lower_bound(
        m_pending.begin(), m_pending.end(), number,
        [](const Packet_Info& p, uint32_t n) { return p.Word(wb::kOffPacketNo) < n; });
    if (at != m_pending.end() && at->Word(wb::kOffPacketNo) == number) {
        ++m_stats.oldOrDuplicate;
        return;
    }
    if (m_pending.size() >= kMaxPending && number != m_expected) {
        // Keep the lowest numbers, the next to be handed on; the rest come again on request.
        // The expected packet is always taken: dealing hands it on at once.
        ++m_stats.overCap;
        if (at == m_pending.end()) return;
        m_pending.pop_back();
        at = std::lower_bound(
            m_pending.begin(), m_pending.end(), number,
            [](const Packet_Info& p, uint32_t n) { return p.Word(wb::kOffPacketNo) < n; });
    }
    m_pending.insert(at, std::move(info));
}

void CStuPacketHandler::DealPackets() {
    while (!m_pending.empty() && m_pending.front().Word(wb::kOffPacketNo) == m_expected) {
        Packet_Info info = std::move(m_pending.front());
        m_pending.pop_front();
        Renumber(info);
        ++m_stats.handedOn;
        ++m_expected;
        if (m_callback) m_callback->SendStudentPackets(info.Bytes(), info.length, m_studentAddress);
    }
    if (!m_pending.empty() && (m_expected == 0 || m_expected != m_lastRequested)) RequestLost();
}

void CStuPacketHandler::Renumber(Packet_Info& info) {
    if (info.Word(wb::kOffKind) != wb::PT_GRAPH) return;
    CWhiteboardCounters& counters = (m_ownNumbering || !m_class) ? m_own : *m_class;
    if (wb::IsGraphStartType(info.Word(wb::kOffType))) m_currentGraphID = counters.NextGraphID();
    wb::PutWord(info.MutableBytes(), wb::kOffGraphID, m_currentGraphID);
    if (info.Word(wb::kOffFinish) == 1)
        wb::PutWord(info.MutableBytes(), wb::kOffFinishNo, counters.NextFinishNo());
}

void CStuPacketHandler::RequestLost() {
    m_lastRequested = m_expected;
    ++m_stats.lostRequests;
    const std::vector<uint8_t> command = wb::MakeLostPacketCommand(m_expected);
    if (m_callback)
        m_callback->SendNeedLostPacketCmd(command, static_cast<uint32_t>(command.size()),
                                          m_studentAddress);
}

void CStuPacketHandler::ResetStuPacketHandle() {
    m_expected = 0;
    m_currentGraphID = 0;
    m_own.Reset();
    m_pending.clear();
}
