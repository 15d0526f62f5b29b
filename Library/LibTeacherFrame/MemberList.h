// MemberList: the teacher core's students in insertion order, with lookups by hardware and
// IPv4 address and the count of those logged in. Owned by the core; main queue only.
#pragma once

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Library/LibGroupSession/MemberRecord.h"

class MemberList {
public:
    // Every per-member list of the core is sized for this many members.
    static constexpr size_t kMaxMembers = 1024;

    size_t Count() const { return m_members.size(); }
    tagMEMBERINFO& At(size_t index) { return *m_members[index]; }
    const std::vector<std::unique_ptr<tagMEMBERINFO>>& All() const { return m_members; }

    // False (record dropped) when the list is full.
    bool Append(std::unique_ptr<tagMEMBERINFO> member) {
        if (m_members.size() >= kMaxMembers) return false;
        m_members.push_back(std::move(member));
        return true;
    }
    // Told of each record before it leaves the list, while it is still whole: whoever keeps
    // a view of it lets go. One listener; an empty function removes it.
    void SetRemovalListener(std::function<void(const tagMEMBERINFO&)> listener) {
        m_onRemove = std::move(listener);
    }

    std::unique_ptr<tagMEMBERINFO> Remove(const tagMEMBERINFO* member) {
        auto it = std::find_if(m_members.begin(), m_members.end(),
                               [&](const auto& m) { return m.get() == member; });
        if (it == m_members.end()) return nullptr;
        if (m_onRemove) m_onRemove(**it);
        auto taken = std::move(*it);
        m_members.erase(it);
        m_loginTimes.erase(member);
        return taken;
    }
    void Clear() {
        if (m_onRemove)
            for (const auto& m : m_members) m_onRemove(*m);
        m_members.clear();
        m_loginTimes.clear();
        loggedIn = 0;
    }

    tagMEMBERINFO* FindMember(const uint8_t* mac) const {
        if (mac == nullptr) return nullptr;
        for (const auto& m : m_members)
            if (std::memcmp(m->macAddress.data(), mac, kMacAddressSize) == 0) return m.get();
        return nullptr;
    }
    tagMEMBERINFO* FindMemberByIp(uint32_t address) const {
        for (const auto& m : m_members)
            if (m->ipAddress == address) return m.get();
        return nullptr;
    }
    // GetAllMemberInfoPtrs: the count, and the pointers in list order when `out` is given.
    size_t GetAllMemberInfoPtrs(tagMEMBERINFO** out) const {
        if (out != nullptr)
            for (size_t i = 0; i < m_members.size(); ++i) out[i] = m_members[i].get();
        return m_members.size();
    }

    void SetLoginTime(const tagMEMBERINFO* member, time_t when) { m_loginTimes[member] = when; }
    time_t LoginTime(const tagMEMBERINFO* member) const {
        auto it = m_loginTimes.find(member);
        return it == m_loginTimes.end() ? 0 : it->second;
    }

    int32_t loggedIn = 0;  // members logged in

private:
    std::vector<std::unique_ptr<tagMEMBERINFO>> m_members;
    std::map<const tagMEMBERINFO*, time_t> m_loginTimes;
    std::function<void(const tagMEMBERINFO&)> m_onRemove;
};
