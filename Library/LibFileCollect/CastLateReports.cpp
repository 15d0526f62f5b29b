#include "Library/LibFileCollect/CastLateReports.h"

void CastLateReports::Start(unsigned long round) {
    m_round = round;
    m_ids.clear();
    m_owed.clear();
}

void CastLateReports::Owe(uint32_t member, uint16_t entryIndex, const EntryId& id) {
    m_ids[entryIndex] = id;
    m_owed[member].insert(entryIndex);
}

std::optional<CastLateReports::EntryId> CastLateReports::Settle(unsigned long round,
                                                                uint32_t member,
                                                                uint16_t entryIndex) {
    if (round == 0 || round != m_round) return std::nullopt;
    const auto owed = m_owed.find(member);
    if (owed == m_owed.end() || owed->second.erase(entryIndex) == 0) return std::nullopt;
    if (owed->second.empty()) m_owed.erase(owed);
    return m_ids.at(entryIndex);
}
