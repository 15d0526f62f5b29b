#include "tools/student-sim/SimModule.h"

#include "Library/LibBaseTrans/TransactionIO.h"

CSimModule::CSimModule(ICommunicationLayer* layer, const _GUID& id, SimIdentity& identity,
                       SimJournal& journal)
    : CTransactionHandler(layer, &id), m_identity(identity), m_journal(journal) {}

void CSimModule::OnReceiveComplete(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    if (!data || ReadPacketHeader({static_cast<const uint8_t*>(data), length}, header, payload) !=
                     HeaderCheck::Ok) {
        return;
    }
    Handle(header.type, payload);
    m_journal.Add(header.type, {payload.begin(), payload.end()});
}

bool CSimModule::SendTo(uint32_t address, const std::function<bool(CByteWriter&)>& write) {
    if (address == 0) return false;
    return SendTransactionPacket(*m_pComLayer, *GetID(), address, write);
}
