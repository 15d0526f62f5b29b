#include "Library/LibBaseTrans/CommandTransaction.h"

#include <algorithm>

#include "Library/LibBaseTrans/CommandPackets.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/TransactionIO.h"

CCommandTransaction::CCommandTransaction(ICommunicationLayer* layer, const _GUID* id)
    : CTransactionHandler(layer, id) {}

CCommandTransaction::~CCommandTransaction() {
    CAutoLock hold(m_lock);
    if (m_ended)
        for (uint32_t member : m_pending) m_ended(member, false);
}

void CCommandTransaction::SetEndCallback(EndCallback ended) {
    CAutoLock hold(m_lock);
    m_ended = std::move(ended);
}

void CCommandTransaction::RememberFor(uint32_t ms) {
    CAutoLock hold(m_lock);
    m_rememberMs = ms;
}

int CCommandTransaction::StartSendCommand(uint32_t senderAddress, const uint32_t* members,
                                          int count, const void* command, uint32_t length) {
    CAutoLock hold(m_lock);
    if (length > tagPACKET_COMMAND::kMaxCommandBytes || (count > 0 && !members) ||
        (length > 0 && !command)) {
        DeleteFromTransactionManager();  // nothing will ever end it otherwise
        return 0;
    }
    m_senderAddress = senderAddress;
    if (count > 0) m_pending.insert(m_pending.end(), members, members + count);
    const auto* bytes = static_cast<const uint8_t*>(command);
    m_command.assign(bytes, bytes + length);
    for (uint32_t member : m_pending) SendCommand(member);
    m_pComLayer->RegisterTimeout(GetID(), kResendMs, kResendTimer);
    m_pComLayer->RegisterTimeout(GetID(), kGiveUpMs, kGiveUpTimer);
    return 1;
}

void CCommandTransaction::SendCommand(uint32_t member) {
    SendTransactionPacket(*m_pComLayer, *GetID(), member, [this](CByteWriter& out) {
        return WriteCommandDatagram(out, *GetID(), m_rememberMs, m_senderAddress, m_command);
    });
}

void CCommandTransaction::ReportSuccessEvent(uint32_t member) {
    ReportTransactionEvent(*m_pComLayer, event_code::kCommandAcknowledged, PackU32s<1>({member}));
    if (m_ended) m_ended(member, true);
}

void CCommandTransaction::ReportFailedEvent(uint32_t member) {
    ReportTransactionEvent(*m_pComLayer, event_code::kCommandNotAcknowledged,
                           PackU32s<1>({member}));
    if (m_ended) m_ended(member, false);
}

void CCommandTransaction::Finish() {
    m_pComLayer->UnregisterTimeout(GetID(), kResendTimer);
    m_pComLayer->UnregisterTimeout(GetID(), kGiveUpTimer);
    DeleteFromTransactionManager();
}

void CCommandTransaction::OnTimeout(uint32_t timerId) {
    CAutoLock hold(m_lock);
    if (timerId == kResendTimer) {
        for (uint32_t member : m_pending) SendCommand(member);
        m_pComLayer->RegisterTimeout(GetID(), kResendMs, kResendTimer);
    } else if (timerId == kGiveUpTimer) {
        // Out of the manager before anyone hears of it: a send again under this identifier,
        // started from the news, is then taken.
        Finish();
        const std::vector<uint32_t> silent = std::move(m_pending);
        m_pending.clear();
        for (uint32_t member : silent) ReportFailedEvent(member);
    }
}

void CCommandTransaction::OnReceiveComplete(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    uint32_t member = 0;
    if (ReadPacketHeader({static_cast<const uint8_t*>(data), length}, header, payload) !=
            HeaderCheck::Ok ||
        header.type != packet_type::CMRT || !ReadCommandAckPayload(payload, member)) {
        return;
    }
    CAutoLock hold(m_lock);
    const auto found = std::find(m_pending.begin(), m_pending.end(), member);
    if (found != m_pending.end()) {
        m_pending.erase(found);
        ReportSuccessEvent(member);
    }
    if (m_pending.empty()) Finish();
}
