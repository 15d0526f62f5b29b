// CSimModule: base of the simulated student's protocol modules. Each module is the student's
// end of one standing conversation: a transaction with that conversation's fixed identifier
// on the student's own layer. It journals every valid datagram it receives and hands it to
// the module's Handle. Received and timer callbacks on the layer's network thread; the
// module's own actions from the test's thread; each module guards its state with m_lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibCommChannel/CommunicationLayer.h"
#include "tools/student-sim/SimJournal.h"

// What every module of one student shares.
struct SimIdentity {
    uint32_t address = 0;                     // the student's IPv4, network order
    std::array<uint8_t, 6> mac{};             // its hardware address (tagCLIENTID)
    std::atomic<uint32_t> teacherAddress{0};  // where answers and reports go
};

class CSimModule : public CTransactionHandler {
public:
    CSimModule(ICommunicationLayer* layer, const _GUID& id, SimIdentity& identity,
               SimJournal& journal);

    void OnTimeout(uint32_t) override {}
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) final;

protected:
    ~CSimModule() override = default;
    virtual void Handle(uint32_t type, std::span<const uint8_t> payload) = 0;
    bool SendTo(uint32_t address, const std::function<bool(CByteWriter&)>& write);
    bool SendToTeacher(const std::function<bool(CByteWriter&)>& write) {
        return SendTo(m_identity.teacherAddress.load(), write);
    }

    SimIdentity& m_identity;
    SimJournal& m_journal;
    std::mutex m_lock;
};
