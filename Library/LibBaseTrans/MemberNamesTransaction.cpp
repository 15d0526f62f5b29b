#include "Library/LibBaseTrans/MemberNamesTransaction.h"

#include <algorithm>
#include <cstddef>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/MemberNamesPackets.h"
#include "Library/LibBaseTrans/TransactionIO.h"
#include "Library/LibComm/LookAlikeNames.h"

CNameTransaction::CNameTransaction(ICommunicationLayer* layer, const _GUID* id)
    : CTransactionHandler(layer, id) {}

int CNameTransaction::Startup() {
    if (!m_started) {
        m_pComLayer->RegisterTimeout(GetID(), kResendMs, kResendTimer);
        m_started = true;
    }
    return 1;
}

void CNameTransaction::Shutdown() {
    CAutoLock hold(m_lock);
    if (!m_started) return;
    m_pComLayer->UnregisterTimeout(GetID(), kResendTimer);
    m_clients.clear();
    m_started = false;
}

void CNameTransaction::AddClient(const tagCLIENTID& id, const unsigned short* name) {
    CAutoLock hold(m_lock);
    if (m_clients.count(id)) return;
    ClientRecord record;
    record.name = MakeNameField(name);
    m_clients.emplace(id, record);
}

void CNameTransaction::RemoveClient(const tagCLIENTID& id) {
    CAutoLock hold(m_lock);
    m_clients.erase(id);
}

void CNameTransaction::SetClientLogin(const tagCLIENTID& id, uint32_t address) {
    CAutoLock hold(m_lock);
    if (auto found = m_clients.find(id); found != m_clients.end()) found->second.address = address;
}

void CNameTransaction::SetClientLogout(const tagCLIENTID& id) {
    CAutoLock hold(m_lock);
    auto found = m_clients.find(id);
    if (found == m_clients.end()) return;
    ClientRecord& record = found->second;
    record.address = 0;
    record.requestNumber = 0;
    record.changeNumber = 0;
    record.acknowledgedNumber = 0;
}

void CNameTransaction::SetClientName(const tagCLIENTID& id, const unsigned short* name) {
    CAutoLock hold(m_lock);
    if (auto found = m_clients.find(id); found != m_clients.end()) {
        found->second.name = MakeNameField(name);
    }
}

void CNameTransaction::SendChange(ClientRecord& record) {
    SendNameChangePacket(record.address, record.changeNumber, record.name);
}

void CNameTransaction::NotifyMemberNameChanged(const tagCLIENTID& id, const unsigned short* name) {
    CAutoLock hold(m_lock);
    auto found = m_clients.find(id);
    if (found == m_clients.end()) return;
    const NameField given = MakeNameField(name);
    if (SameName(found->second.name, given)) return;
    found->second.name = given;
    ++found->second.changeNumber;
    SendChange(found->second);
}

void CNameTransaction::NotifyMemberNameConflicted(const tagCLIENTID& id,
                                                  const unsigned short* name) {
    CAutoLock hold(m_lock);
    auto found = m_clients.find(id);
    if (found == m_clients.end()) return;
    found->second.name = MakeNameField(name);
    ++found->second.changeNumber;
    SendChange(found->second);
}

bool CNameTransaction::HasName(const NameField& name) {
    for (const auto& [id, record] : m_clients) {
        if (textmarks::NamesLookAlike(record.name, name)) return true;
    }
    return false;
}

bool CNameTransaction::HasSameName(const unsigned short* name) {
    CAutoLock hold(m_lock);
    return HasName(MakeNameField(name));
}

bool CNameTransaction::GetClient(const tagCLIENTID& id, ClientRecord& out) {
    CAutoLock hold(m_lock);
    auto found = m_clients.find(id);
    if (found == m_clients.end()) return false;
    out = found->second;
    return true;
}

void CNameTransaction::SendNameChangePacket(uint32_t address, int changeNumber,
                                            const NameField& name) {
    if (address == 0) return;
    SendTransactionPacket(*m_pComLayer, *GetID(), address, [&](CByteWriter& out) {
        return WriteNameChange(out, {changeNumber, name});
    });
}

void CNameTransaction::SendRenameRequestRetPacket(uint32_t address, int result, int requestNumber,
                                                  const NameField& name) {
    if (address == 0) return;
    SendTransactionPacket(*m_pComLayer, *GetID(), address, [&](CByteWriter& out) {
        return WriteRenameResult(out, {static_cast<uint32_t>(result), requestNumber, name});
    });
}

void CNameTransaction::ReportNameChangedEvent(const tagCLIENTID& id, const NameField& name) {
    uint8_t payload[tagCLIENTID::kSize + 2 * kNameUnits];
    CByteWriter out(payload);
    WriteClientId(out, id);
    WriteNameField(out, name);
    ReportTransactionEvent(*m_pComLayer, event_code::kNameChanged, payload);
}

void CNameTransaction::OnTimeout(uint32_t timerId) {
    if (timerId != kResendTimer) return;
    CAutoLock hold(m_lock);
    for (auto& [id, record] : m_clients) {
        if (record.changeNumber > record.acknowledgedNumber) SendChange(record);
    }
    m_pComLayer->RegisterTimeout(GetID(), kResendMs, kResendTimer);
}

namespace {

bool IsHighSurrogate(unsigned short unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(unsigned short unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The requested name unit for unit without the U+0020 around it, so a lone surrogate or a mark
// stays where the student put it. The field keeps its terminator: a longer name is cut to 31
// units, and a pair the cut splits loses its first half too.
NameField TrimmedName(const NameField& requested) {
    const auto end = requested.begin() + NameLength(requested);
    const auto first =
        std::find_if(requested.begin(), end, [](unsigned short u) { return u != ' '; });
    auto last = end;
    while (last != first && *(last - 1) == ' ') --last;
    NameField name{};
    if (last - first < static_cast<std::ptrdiff_t>(kNameUnits)) {
        std::copy(first, last, name.begin());
        return name;
    }
    auto kept = first + (kNameUnits - 1);
    if (IsHighSurrogate(*(kept - 1)) && IsLowSurrogate(*kept)) --kept;
    std::copy(first, kept, name.begin());
    return name;
}

}  // namespace

void CNameTransaction::ProcessRenameRequest(ClientRecord& record, const tagCLIENTID& id,
                                            int32_t number, const NameField& requested) {
    const uint32_t to = record.address;
    if (number <= record.requestNumber) {
        SendRenameRequestRetPacket(to, SameName(requested, record.name) ? 1 : 0,
                                   record.requestNumber, record.name);
        return;
    }
    record.requestNumber = number;
    if (SameName(requested, record.name)) {
        SendRenameRequestRetPacket(to, 1, number, record.name);
        return;
    }
    const NameField candidate = TrimmedName(requested);
    if (candidate[0] == 0 || HasName(candidate)) {
        SendRenameRequestRetPacket(to, 0, number, record.name);
        return;
    }
    record.name = candidate;
    SendRenameRequestRetPacket(to, 1, number, record.name);
    ReportNameChangedEvent(id, record.name);
}

void CNameTransaction::OnReceiveComplete(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    if (!ReadStandingDatagram(data, length, header, payload, m_drops)) return;
    CAutoLock hold(m_lock);
    if (header.type == packet_type::NMRT) {
        NameAck ack;
        if (!ReadNameAck(payload, ack)) {
            ++m_drops.shortPayload;
            return;
        }
        auto found = m_clients.find(ack.id);
        if (found == m_clients.end()) {
            ++m_drops.unknownPeer;
            return;
        }
        found->second.acknowledgedNumber = ack.changeNumber;
    } else if (header.type == packet_type::RNRQ) {
        RenameRequest request;
        if (!ReadRenameRequest(payload, request)) {
            ++m_drops.shortPayload;
            return;
        }
        auto found = m_clients.find(request.id);
        if (found == m_clients.end()) {
            ++m_drops.unknownPeer;
            return;
        }
        ProcessRenameRequest(found->second, request.id, request.requestNumber, request.name);
    }
}
