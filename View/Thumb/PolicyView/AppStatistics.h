// AppStatistics: one row of the running-applications panel: an application name as the
// students report it (exact, letter case counts), the members running it, each once in the
// order found, and how many instances run over all of them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcNetworkDataModel/MemberInfo.h"

class AppStatistics : public NSObject {
public:
    using Members = std::vector<fnd::Ref<MemberInfo>>;

    // Left at 0 and empty: the rows are keyed by name only.
    uint32_t processId() const { return m_processId; }
    void setProcessId(uint32_t id) { m_processId = id; }
    UIImage* appIcon() const { return m_appIcon.get(); }
    void setAppIcon(fnd::Ref<UIImage> icon) { m_appIcon = std::move(icon); }

    const std::string& processName() const { return m_processName; }
    void setProcessName(const std::string& name) { m_processName = name; }
    const Members& memberList() const { return m_memberList; }
    uint32_t count() const { return m_count; }
    void setCount(uint32_t count) { m_count = count; }

    // Appends `member` unless this very member is listed already.
    void addMember(MemberInfo* member);

private:
    uint32_t m_processId = 0;
    fnd::Ref<UIImage> m_appIcon;
    std::string m_processName;
    Members m_memberList;
    uint32_t m_count = 0;
};
