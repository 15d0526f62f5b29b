#include "tools/student-sim/NamesModule.h"

#include "Library/LibBaseTrans/MemberNamesPackets.h"
#include "Library/LibComm/ConvertUTF.h"

CNamesModule::CNamesModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal)
    : CSimModule(layer, standing_guid::kNames, identity, journal) {}

int32_t CNamesModule::Rename(const std::string& utf8) {
    std::lock_guard<std::mutex> hold(m_lock);
    const RenameRequest request{tagCLIENTID{m_identity.mac}, ++m_requestNumber,
                                MakeNameField(utf8.c_str())};
    SendToTeacher([&](CByteWriter& out) { return WriteRenameRequest(out, request); });
    return request.requestNumber;
}

std::string CNamesModule::CurrentName() {
    std::lock_guard<std::mutex> hold(m_lock);
    return CConvertUTF::UTF16SToUTF8S(m_name.data(), static_cast<long>(NameLength(m_name)));
}

void CNamesModule::Handle(uint32_t type, std::span<const uint8_t> payload) {
    if (type != packet_type::NMCG) return;
    NameChange change;
    if (!ReadNameChange(payload, change)) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_name = change.name;
    }
    SendToTeacher([&](CByteWriter& out) {
        return WriteNameAck(out, {tagCLIENTID{m_identity.mac}, change.changeNumber});
    });
}
