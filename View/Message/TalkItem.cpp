#include "View/Message/TalkItem.h"

#include <algorithm>
#include <cstring>

#include "Library/LibOcUtils/LocalizedText.h"

bool SameMember(const MemberInfo* a, const MemberInfo* b) {
    if (!a || !b) return false;
    return a == b || std::memcmp(a->macAddress(), b->macAddress(), 6) == 0;
}

TalkItem::~TalkItem() { removeMemberObserver(); }

TalkItem* TalkItem::init() { return this; }

void TalkItem::setTalkers(Talkers talkers) {
    removeMemberObserver();
    m_talkers = std::move(talkers);
    setTalkName();
    addMemberObserver();
}

void TalkItem::setTalkName() {
    if (m_talkers.empty()) {
        m_talkName.set(oc::localizedText("frm_group_allmembers"));
        return;
    }
    std::string name;
    for (const auto& talker : m_talkers) {
        // A student without a name adds nothing, not an empty part.
        if (!talker || talker->defaultName().empty()) continue;
        if (!name.empty()) name += ",";
        name += talker->defaultName();
    }
    m_talkName.set(name);
}

bool TalkItem::hasTalker(const MemberInfo* member) const {
    return std::any_of(m_talkers.begin(), m_talkers.end(),
                       [member](const auto& t) { return SameMember(t.get(), member); });
}

void TalkItem::addMessage(fnd::Ref<MessageParam> message) {
    if (!message) return;
    m_messages.push_back(std::move(message));
    ++m_unReadMessageNum;
}

void TalkItem::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject*,
                                                           const NSKeyValueChange&, void*) {
    if (keyPath == "defaultName") setTalkName();
}

void TalkItem::addMemberObserver() {
    for (const auto& talker : m_talkers) {
        if (talker)
            talker->addObserverForKeyPathOptionsContext(this, "defaultName",
                                                        NSKeyValueObservingOptionNew, nullptr);
    }
}

void TalkItem::removeMemberObserver() {
    for (const auto& talker : m_talkers) {
        if (talker) talker->removeObserverForKeyPath(this, "defaultName");
    }
}
