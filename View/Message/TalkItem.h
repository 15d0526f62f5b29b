// TalkItem: one conversation of the teacher with a set of students (none named: the whole
// class). It keeps its messages in the order they were added, counts those added since the
// panel last showed it, and names itself from its students' display names, following their
// renames by observation (its own talkName is observable in turn). Students are told apart
// by their hardware address, never by name. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Platform/Foundation/KeyValueObserving.h"

class TalkItem : public NSObject {
public:
    using Talkers = std::vector<fnd::Ref<MemberInfo>>;

    ~TalkItem() override;
    // No talkers, no messages, no name; callers give it its talkers next.
    TalkItem* init();

    const std::string& talkName() const { return m_talkName.get(); }
    const Talkers& talkers() const { return m_talkers; }
    // Stops following the old talkers, names the talk and follows the new ones' names.
    void setTalkers(Talkers talkers);
    const std::vector<fnd::Ref<MessageParam>>& messages() const { return m_messages; }
    // Appends; every message counts as unread until the panel shows the talk.
    void addMessage(fnd::Ref<MessageParam> message);
    bool bEdit() const { return m_bEdit; }
    void setBEdit(bool edit) { m_bEdit = edit; }
    uint64_t unReadMessageNum() const { return m_unReadMessageNum; }
    void setUnReadMessageNum(uint64_t n) { m_unReadMessageNum = n; }

    // The whole class ("frm_group_allmembers"), else the talkers' names joined by ",".
    void setTalkName();
    // True when the member, by its hardware address, is one of the talkers.
    bool hasTalker(const MemberInfo* member) const;

    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

private:
    void addMemberObserver();
    void removeMemberObserver();

    fnd::Observable<std::string> m_talkName{this, "talkName"};
    Talkers m_talkers;
    std::vector<fnd::Ref<MessageParam>> m_messages;
    bool m_bEdit = false;
    uint64_t m_unReadMessageNum = 0;
};

// Same hardware address (6 bytes); false when either is missing.
bool SameMember(const MemberInfo* a, const MemberInfo* b);
