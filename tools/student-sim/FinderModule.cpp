#include "tools/student-sim/FinderModule.h"

#include "Library/LibBaseTrans/TeacherFinderPackets.h"

CFinderModule::CFinderModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal)
    : CSimModule(layer, standing_guid::kTeacherFinder, identity, journal) {}

void CFinderModule::AskAccessible() {
    SendToTeacher([&](CByteWriter& out) {
        return WriteFinderWord(out, packet_type::ACAK, m_identity.address);
    });
}

void CFinderModule::CancelConnect(uint32_t value) {
    SendToTeacher([&](CByteWriter& out) {
        return WriteCancelConnect(out, tagCLIENTID{m_identity.mac}, value);
    });
}

void CFinderModule::Handle(uint32_t type, std::span<const uint8_t> payload) {
    if (type != packet_type::CNAN) return;
    ChannelAnnouncement announcement;
    if (!ReadChannelAnnouncement(payload, announcement)) return;
    m_channel = announcement.channel;
    m_identity.teacherAddress = announcement.teacherAddress;
}
