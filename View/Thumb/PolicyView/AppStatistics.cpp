#include "View/Thumb/PolicyView/AppStatistics.h"

#include <algorithm>

void AppStatistics::addMember(MemberInfo* member) {
    if (!member) return;
    const bool listed = std::any_of(m_memberList.begin(), m_memberList.end(),
                                    [member](const auto& m) { return m.get() == member; });
    if (!listed) m_memberList.emplace_back(member);
}
