// CNameTransaction: keeps every class member's display name and the students' programs in
// step with it. A name the teacher (or the core, on a conflict) sets is sent with NMCG and
// repeated every second until the member acknowledges it with NMRT; a member's own rename
// request (RNRQ) is checked, answered with RNRT and, when accepted, reported as event 7.
//
// Owned by the teacher core (created with the names identifier, added to the manager).
// Member operations on the core's main thread, the timer and packets on the network thread;
// every operation but Startup holds m_lock for its whole run.
#pragma once

#include <cstdint>
#include <map>

#include "Library/LibBaseTrans/StandingFields.h"
#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

class CNameTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kResendTimer = 0;
    static constexpr uint32_t kResendMs = 1000;

    struct ClientRecord {
        uint32_t address = 0;  // while logged in, else 0
        int32_t requestNumber = 0;
        int32_t changeNumber = 0;
        int32_t acknowledgedNumber = 0;
        NameField name{};
    };

    CNameTransaction(ICommunicationLayer* layer, const _GUID* id);

    int Startup();
    void Shutdown();
    void AddClient(const tagCLIENTID& id, const unsigned short* name);
    void RemoveClient(const tagCLIENTID& id);
    void SetClientLogin(const tagCLIENTID& id, uint32_t address);
    void SetClientLogout(const tagCLIENTID& id);
    void SetClientName(const tagCLIENTID& id, const unsigned short* name);
    void NotifyMemberNameChanged(const tagCLIENTID& id, const unsigned short* name);
    void NotifyMemberNameConflicted(const tagCLIENTID& id, const unsigned short* name);
    // Whether a member's name looks like `name` (textmarks::NamesLookAlike).
    bool HasSameName(const unsigned short* name);

    // A copy of the member's record, false when it has none (tests and diagnostics).
    bool GetClient(const tagCLIENTID& id, ClientRecord& out);
    const StandingDrops& Drops() const { return m_drops; }

    void OnTimeout(uint32_t timerId) override;
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) override;

    // Packets go out only while the member's login address is known (a change is repeated by
    // the timer once it logs in; a refused request by the member's repeat).
    void SendNameChangePacket(uint32_t address, int changeNumber, const NameField& name);
    void SendRenameRequestRetPacket(uint32_t address, int result, int requestNumber,
                                    const NameField& name);
    void ReportNameChangedEvent(const tagCLIENTID& id, const NameField& name);

private:
    ~CNameTransaction() override = default;
    // Whether a member, the asking one included, has a name that looks like `name`.
    bool HasName(const NameField& name);
    void ProcessRenameRequest(ClientRecord& record, const tagCLIENTID& id, int32_t number,
                              const NameField& requested);
    void SendChange(ClientRecord& record);

    CCriticalSection m_lock;
    std::map<tagCLIENTID, ClientRecord> m_clients;
    bool m_started = false;
    StandingDrops m_drops;
};
