// CWhiteboardTransaction: while the teacher's whiteboard runs, announces it to every student
// ten times a second (WBAN) and grants or withdraws co-drawing to single members (WBSD),
// repeating each grant every 500 ms until the member confirms exactly that value (WBAS);
// answers a member's question for its co-drawing flag (WBAD -> WBAR) while the state is 1.
//
// Owned by the whiteboard server, on its own communication layer. The server's calls on its
// threads, packets and timers on the layer's network thread; all but GetState under m_lock.
// Members are the core's records seen through MemberView; the server removes a member before
// the core frees its record.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "Library/LibBaseTrans/WhiteboardAnnouncePackets.h"
#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

struct tagWHITEBOARD_CONTEXT {
    uint32_t word = 0;  // the caller's, not used here
    uint32_t codraw = 0;
};

class CWhiteboardTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kAnnounceTimer = 0;
    static constexpr uint32_t kGrantTimer = 1;
    static constexpr uint32_t kAnnounceEveryMs = 100;
    static constexpr uint32_t kGrantEveryMs = 500;
    static constexpr uint32_t kAnsweringState = 1;

    CWhiteboardTransaction(ICommunicationLayer* layer, const _GUID* id);

    void Start(uint32_t mode, int count, const MemberView* members);
    void SetState(uint32_t state, uint32_t value, const unsigned short* title);
    uint32_t GetState() const { return m_state.load(std::memory_order_relaxed); }
    void AddMember(const MemberView& member, const tagWHITEBOARD_CONTEXT* context);
    void SetMembersCodraw(const MemberView* members, int count, int value);
    // Forgets a member whose record is about to be freed, and any grant still repeated to it.
    void RemoveMember(const MemberView& member);
    // A copy of the context of the member with this address; false when none.
    bool FindMemberContext(uint32_t address, tagWHITEBOARD_CONTEXT& out);
    void Stop();
    void ClearAllMembers();
    size_t PendingGrants();
    const StandingDrops& Drops() const { return m_drops; }

    void OnTimeout(uint32_t timerId) override;
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) override;

    void UpdateAnnouncement();
    void SendCodraw(uint32_t address, int value);
    void SendAskCodrawRetPacket(uint32_t address, int value);

private:
    ~CWhiteboardTransaction() override = default;
    // Stamps and elapsed times are read by peers: wall-clock milliseconds; the timers run on
    // the layer's monotonic clock.
    uint32_t Now() { return WireMs(m_pComLayer->WallMs()); }
    tagWHITEBOARD_CONTEXT* FindContext(uint32_t address);

    CCriticalSection m_lock;
    std::map<MemberView, tagWHITEBOARD_CONTEXT> m_members;
    std::map<uint32_t, uint32_t> m_pendingGrants;  // member address -> value last sent
    WhiteboardAnnouncement m_announcement;
    std::atomic<uint32_t> m_state{0};  // mirrors the announcement's state for GetState
    uint32_t m_changeTime = 0;
    StandingDrops m_drops;
};
