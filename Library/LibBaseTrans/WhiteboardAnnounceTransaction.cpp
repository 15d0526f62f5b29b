#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"

#include "Library/LibBaseTrans/TransactionIO.h"

CWhiteboardTransaction::CWhiteboardTransaction(ICommunicationLayer* layer, const _GUID* id)
    : CTransactionHandler(layer, id) {}

void CWhiteboardTransaction::Start(uint32_t mode, int count, const MemberView* members) {
    CAutoLock hold(m_lock);
    m_announcement = WhiteboardAnnouncement{};
    m_announcement.mode = mode;
    m_state = 0;
    m_changeTime = 0;
    for (int i = 0; members && i < count; ++i) m_members.try_emplace(members[i]);
    UpdateAnnouncement();
    m_pComLayer->RegisterTimeout(GetID(), kAnnounceEveryMs, kAnnounceTimer);
}

void CWhiteboardTransaction::SetState(uint32_t state, uint32_t value, const unsigned short* title) {
    CAutoLock hold(m_lock);
    for (auto& [member, context] : m_members) context.codraw = 0;
    m_announcement.state = state;
    m_state = state;
    m_announcement.value = value;
    m_announcement.stamp = Now();
    m_changeTime = m_announcement.stamp;
    m_announcement.title = MakeNameField(title);
    UpdateAnnouncement();
}

void CWhiteboardTransaction::AddMember(const MemberView& member,
                                       const tagWHITEBOARD_CONTEXT* context) {
    CAutoLock hold(m_lock);
    m_members.try_emplace(member, context ? *context : tagWHITEBOARD_CONTEXT{});
}

void CWhiteboardTransaction::SetMembersCodraw(const MemberView* members, int count, int value) {
    CAutoLock hold(m_lock);
    const bool wasIdle = m_pendingGrants.empty();
    for (int i = 0; members && i < count; ++i) {
        auto found = m_members.find(members[i]);
        if (found == m_members.end()) continue;
        found->second.codraw = static_cast<uint32_t>(value);
        const uint32_t address = members[i].Address();
        m_pendingGrants[address] = static_cast<uint32_t>(value);
        SendCodraw(address, value);
    }
    if (wasIdle && !m_pendingGrants.empty()) {
        m_pComLayer->RegisterTimeout(GetID(), kGrantEveryMs, kGrantTimer);
    }
}

void CWhiteboardTransaction::RemoveMember(const MemberView& member) {
    CAutoLock hold(m_lock);
    if (m_members.erase(member) == 0) return;
    m_pendingGrants.erase(member.Address());
}

tagWHITEBOARD_CONTEXT* CWhiteboardTransaction::FindContext(uint32_t address) {
    for (auto& [member, context] : m_members) {
        if (member.Address() == address) return &context;
    }
    return nullptr;
}

bool CWhiteboardTransaction::FindMemberContext(uint32_t address, tagWHITEBOARD_CONTEXT& out) {
    CAutoLock hold(m_lock);
    const tagWHITEBOARD_CONTEXT* context = FindContext(address);
    if (!context) return false;
    out = *context;
    return true;
}

void CWhiteboardTransaction::Stop() {
    CAutoLock hold(m_lock);
    m_announcement = WhiteboardAnnouncement{};
    m_state = 0;
    m_changeTime = 0;
    m_members.clear();
    m_pComLayer->UnregisterTimeout(GetID(), kAnnounceTimer);
    m_pendingGrants.clear();
    m_pComLayer->UnregisterTimeout(GetID(), kGrantTimer);
}

void CWhiteboardTransaction::ClearAllMembers() {
    CAutoLock hold(m_lock);
    m_members.clear();
}

size_t CWhiteboardTransaction::PendingGrants() {
    CAutoLock hold(m_lock);
    return m_pendingGrants.size();
}

void CWhiteboardTransaction::UpdateAnnouncement() {
    m_announcement.elapsedMs = Now() - m_changeTime;
    SendTransactionPacket(
        *m_pComLayer, *GetID(), m_pComLayer->GetComAddress(),
        [&](CByteWriter& out) { return WriteWhiteboardAnnouncement(out, m_announcement); });
}

void CWhiteboardTransaction::SendCodraw(uint32_t address, int value) {
    SendTransactionPacket(*m_pComLayer, *GetID(), address, [&](CByteWriter& out) {
        return WriteWhiteboardPair(out, packet_type::WBSD, m_announcement.stamp,
                                   static_cast<uint32_t>(value));
    });
}

void CWhiteboardTransaction::SendAskCodrawRetPacket(uint32_t address, int value) {
    SendTransactionPacket(*m_pComLayer, *GetID(), address, [&](CByteWriter& out) {
        return WriteWhiteboardPair(out, packet_type::WBAR, m_announcement.stamp,
                                   static_cast<uint32_t>(value));
    });
}

void CWhiteboardTransaction::OnTimeout(uint32_t timerId) {
    CAutoLock hold(m_lock);
    if (timerId == kAnnounceTimer) {
        UpdateAnnouncement();
        m_pComLayer->RegisterTimeout(GetID(), kAnnounceEveryMs, kAnnounceTimer);
    } else if (timerId == kGrantTimer) {
        if (m_pendingGrants.empty()) {
            m_pComLayer->UnregisterTimeout(GetID(), kGrantTimer);
            return;
        }
        for (const auto& [address, value] : m_pendingGrants) {
            SendCodraw(address, static_cast<int>(value));
        }
        m_pComLayer->RegisterTimeout(GetID(), kGrantEveryMs, kGrantTimer);
    }
}

void CWhiteboardTransaction::OnReceiveComplete(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    if (!ReadStandingDatagram(data, length, header, payload, m_drops)) return;
    CAutoLock hold(m_lock);
    if (header.type == packet_type::WBAS) {
        uint32_t address = 0, value = 0;
        if (!ReadWhiteboardPair(payload, address, value)) {
            ++m_drops.shortPayload;
            return;
        }
        auto found = m_pendingGrants.find(address);
        if (found != m_pendingGrants.end() && found->second == value) m_pendingGrants.erase(found);
    } else if (header.type == packet_type::WBAD) {
        uint32_t address = 0;
        if (!ReadWhiteboardAsk(payload, address)) {
            ++m_drops.shortPayload;
            return;
        }
        if (m_announcement.state != kAnsweringState) return;
        if (const tagWHITEBOARD_CONTEXT* context = FindContext(address)) {
            SendAskCodrawRetPacket(address, static_cast<int>(context->codraw));
        } else {
            ++m_drops.unknownPeer;
        }
    }
}
