#include "Library/LibBaseTrans/CommandReceiver.h"

#include <algorithm>
#include <vector>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/TransactionIO.h"

CPassiveCommandTransaction::CPassiveCommandTransaction(ICommunicationLayer* layer, const _GUID* id,
                                                       CReceiveTicket ticket)
    : CTransactionHandler(layer, id), m_ticket(std::move(ticket)) {}

void CPassiveCommandTransaction::ProcessCommand(const tagPACKET_COMMAND& command, uint32_t sender) {
    CAutoLock hold(m_lock);
    m_sender = sender;
    SendCommandRet();
    ReportCommandArrivedEvent(command);
    m_pComLayer->RegisterTimeout(GetID(), std::min(command.timeoutMs, kMaxLingerMs), kLingerTimer);
}

void CPassiveCommandTransaction::SendCommandRet() {
    const uint32_t self = m_pComLayer->GetLocalAddress();
    SendTransactionPacket(*m_pComLayer, *GetID(), m_sender, [this, self](CByteWriter& out) {
        return WriteCommandAckDatagram(out, *GetID(), self);
    });
}

void CPassiveCommandTransaction::ReportCommandArrivedEvent(const tagPACKET_COMMAND& command) {
    // u32 length, the command, and the spare byte of the one-element convention.
    std::vector<uint8_t> payload(4 + command.command.size() + 1, 0);
    CByteWriter out(payload);
    out.WriteU32(static_cast<uint32_t>(command.command.size()));
    out.WriteBytes(command.command.data(), command.command.size());
    ReportTransactionEvent(*m_pComLayer, event_code::kCommandArrived, payload);
}

void CPassiveCommandTransaction::OnTimeout(uint32_t timerId) {
    CAutoLock hold(m_lock);
    if (timerId == kLingerTimer) DeleteFromTransactionManager();
}

void CPassiveCommandTransaction::OnReceiveComplete(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    if (ReadPacketHeader({static_cast<const uint8_t*>(data), length}, header, payload) !=
            HeaderCheck::Ok ||
        header.type != packet_type::COMD) {
        return;
    }
    CAutoLock hold(m_lock);
    if (m_pComLayer->DatagramSender() != m_sender) return;  // not the host that sent it
    SendCommandRet();  // a repeat: the acknowledgement was lost, the report was not
}

CCommandPacketHandler::CCommandPacketHandler(ICommunicationLayer* layer,
                                             std::shared_ptr<CReceiveBudget> budget,
                                             TeacherOf teacher)
    : CPacketHandler(layer),
      m_budget(budget ? std::move(budget) : std::make_shared<CReceiveBudget>()),
      m_teacherBudget(std::make_shared<CReceiveBudget>(kTeacherReceivers, 0)),
      m_teacherOf(std::move(teacher)) {}

uint32_t CCommandPacketHandler::GetPacketMagic() { return packet_type::COMD; }

void CCommandPacketHandler::ProcessPacket(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    tagPACKET_COMMAND command;
    const std::span<const uint8_t> datagram(static_cast<const uint8_t*>(data), length);
    if (ReadPacketHeader(datagram, header, payload) != HeaderCheck::Ok ||
        header.type != packet_type::COMD || !ReadCommandDatagram(datagram, command)) {
        ++m_drops.malformed;
        return;
    }
    const uint64_t now = m_pComLayer->NowMs();
    const uint32_t sender = m_pComLayer->DatagramSender();
    if (m_taken.Knows(sender, header.guid, now)) {
        AcknowledgeRepeat(header.guid, sender);
        return;
    }
    const uint32_t teacher = m_teacherOf ? m_teacherOf() : 0;
    m_taken.SetTeacher(teacher);
    CReceiveTicket ticket = TicketFor(sender, teacher);
    if (!ticket) {
        ++m_drops.overBudget;
        return;
    }
    auto* transaction =
        new CPassiveCommandTransaction(m_pComLayer, &header.guid, std::move(ticket));
    if (transaction->AddToTransactionManager()) {
        m_taken.Remember(sender, header.guid, now, command.timeoutMs);
        transaction->ProcessCommand(command, sender);
    }
    transaction->Release();
}

CReceiveTicket CCommandPacketHandler::TicketFor(uint32_t sender, uint32_t teacher) {
    if (teacher != 0 && sender == teacher) {
        if (auto own = CReceiveTicket::Acquire(m_teacherBudget, 0)) return own;
    }
    return CReceiveTicket::Acquire(m_budget, 0);
}

void CCommandPacketHandler::AcknowledgeRepeat(const _GUID& id, uint32_t sender) {
    const uint32_t self = m_pComLayer->GetLocalAddress();
    SendTransactionPacket(*m_pComLayer, id, sender, [&id, self](CByteWriter& out) {
        return WriteCommandAckDatagram(out, id, self);
    });
}
