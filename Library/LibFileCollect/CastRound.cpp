#include "Library/LibFileCollect/CastRound.h"

void CastRound::Start(const std::vector<uint32_t>& members) {
    m_members = {members.begin(), members.end()};
    m_joined.clear();
    m_left.clear();
}

void CastRound::Joined(uint32_t member) {
    if (m_members.count(member) != 0 && m_left.count(member) == 0) m_joined.insert(member);
}

bool CastRound::Leave(uint32_t member) {
    if (m_members.count(member) == 0) return false;
    return m_left.insert(member).second;
}

void CastRound::Return(uint32_t member) {
    m_left.erase(member);
    m_joined.erase(member);
}

bool CastRound::StillIn(uint32_t member) const {
    return m_members.count(member) != 0 && m_left.count(member) == 0;
}

std::vector<uint32_t> CastRound::Reached() const {
    std::vector<uint32_t> reached;
    for (uint32_t member : m_joined)
        if (m_left.count(member) == 0) reached.push_back(member);
    return reached;
}

std::vector<uint32_t> CastRound::Missing() const {
    std::vector<uint32_t> missing;
    for (uint32_t member : m_members)
        if (m_joined.count(member) == 0 || m_left.count(member) != 0) missing.push_back(member);
    return missing;
}

bool CastRound::AllLeft() const { return m_left.size() == m_members.size(); }
