#include "tools/student-sim/ListsModule.h"

#include "Library/LibBaseTrans/StudentAppsPackets.h"

CListsModule::CListsModule(ICommunicationLayer* layer, Kind kind, SimIdentity& identity,
                           SimJournal& journal)
    : CSimModule(
          layer,
          kind == Kind::Applications ? standing_guid::kApplications : standing_guid::kWebSites,
          identity, journal),
      m_listType(kind == Kind::Applications ? packet_type::PIDL : packet_type::WIDL),
      m_requestType(kind == Kind::Applications ? packet_type::PIRQ : packet_type::WIRQ),
      m_infoType(kind == Kind::Applications ? packet_type::PIRT : packet_type::WIRT) {}

void CListsModule::SetRunning(std::map<uint32_t, std::vector<uint8_t>> running) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_running = std::move(running);
    Report();
    if (!m_reporting) {
        m_reporting = true;
        m_pComLayer->RegisterTimeout(GetID(), kReportEveryMs, kReportTimer);
    }
}

bool CListsModule::Remove(uint32_t id) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_running.erase(id) == 0) return false;
    Report();
    return true;
}

void CListsModule::Report() {
    StudentIdList list{m_identity.address, {}};
    for (const auto& [id, info] : m_running) {
        if (list.ids.size() < StudentIdList::kMaxIds) list.ids.push_back(id);
    }
    SendToTeacher(
        [&](CByteWriter& out) { return WriteStudentIdList(out, m_listType, *GetID(), list); });
}

void CListsModule::OnTimeout(uint32_t timerId) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (timerId != kReportTimer || !m_reporting) return;
    Report();
    m_pComLayer->RegisterTimeout(GetID(), kReportEveryMs, kReportTimer);
}

void CListsModule::Handle(uint32_t type, std::span<const uint8_t> payload) {
    if (type != m_requestType) return;
    uint32_t id = 0;
    if (!ReadStudentIdRequest(payload, id)) return;
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_running.find(id);
    if (found == m_running.end()) return;
    const StudentIdInfo info{m_identity.address, id, found->second};
    SendToTeacher(
        [&](CByteWriter& out) { return WriteStudentIdInfo(out, m_infoType, *GetID(), info); });
}
