// The receiving side of acknowledged commands.
//
// CCommandPacketHandler (registered for COMD) creates a CPassiveCommandTransaction for each
// command whose identifier matches no live transaction. That transaction acknowledges with
// CMRT, reports 0x80002003 once, and stays alive to acknowledge the sender's repeats for the
// time-out the sender asked for, clamped to 60 s, then deletes itself. The handler remembers
// every command it took, with the host it came from, for the time its sender asked
// (CTakenCommands, up to hours): a copy from that host that comes after the transaction has gone
// is acknowledged and not taken again. Acknowledgements go only to the address the command came
// from, never to the one written in it, so no host can aim them at another. New receivers beyond
// the shared receive budget are dropped and counted. On a student, the handler is told the
// console it belongs to: that teacher's commands first take tickets of a budget of their own,
// and its share of the taken commands is never cleared out, so no flood from other addresses
// keeps its next command away or makes a kept message show twice.
//
// All callbacks on the layer's network thread; the transaction's entry points hold its lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "Library/LibBaseTrans/CommandPackets.h"
#include "Library/LibBaseTrans/ReceiveBudget.h"
#include "Library/LibBaseTrans/TakenCommands.h"
#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

class CPassiveCommandTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kLingerTimer = 0;
    // A received command lives at most this long, whatever time-out its sender asks for.
    static constexpr uint32_t kMaxLingerMs = 60000;

    CPassiveCommandTransaction(ICommunicationLayer* layer, const _GUID* id, CReceiveTicket ticket);

    // sender: the address the command came from, the only one answered.
    void ProcessCommand(const tagPACKET_COMMAND& command, uint32_t sender);

    void OnTimeout(uint32_t timerId) override;
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) override;

private:
    ~CPassiveCommandTransaction() override = default;
    void SendCommandRet();
    void ReportCommandArrivedEvent(const tagPACKET_COMMAND& command);

    CCriticalSection m_lock;
    uint32_t m_sender = 0;
    CReceiveTicket m_ticket;
};

struct CommandHandlerDrops {
    std::atomic<uint64_t> malformed{0};  // not a COMD, or its command does not fit
    std::atomic<uint64_t> overBudget{0};
};

class CCommandPacketHandler final : public CPacketHandler {
public:
    // The teacher's live commands at one student: far above what a console sends it in a minute.
    static constexpr uint32_t kTeacherReceivers = 256;

    // The address (network order) of the console the student belongs to, 0 while unknown;
    // asked on the network thread at every command.
    using TeacherOf = std::function<uint32_t()>;

    explicit CCommandPacketHandler(ICommunicationLayer* layer,
                                   std::shared_ptr<CReceiveBudget> budget = nullptr,
                                   TeacherOf teacher = {});

    uint32_t GetPacketMagic() override;
    void ProcessPacket(const void* data, uint32_t length) override;

    const CommandHandlerDrops& Drops() const { return m_drops; }

private:
    ~CCommandPacketHandler() override = default;
    void AcknowledgeRepeat(const _GUID& id, uint32_t sender);
    CReceiveTicket TicketFor(uint32_t sender, uint32_t teacher);

    std::shared_ptr<CReceiveBudget> m_budget;
    std::shared_ptr<CReceiveBudget> m_teacherBudget;
    const TeacherOf m_teacherOf;
    CommandHandlerDrops m_drops;
    CTakenCommands m_taken;  // network thread
};
