#include "tools/student-sim/RivalTeacher.h"

#include <arpa/inet.h>

#include <array>
#include <string>

#include "Library/LibBaseTrans/TeacherFinderPackets.h"
#include "Library/LibComm/ByteCursor.h"
#include "Library/LibGroupSession/GroupSocketTransport.h"

CRivalFinderModule::CRivalFinderModule(ICommunicationLayer* layer, SimIdentity& identity,
                                       SimJournal& journal)
    : CSimModule(layer, standing_guid::kTeacherFinder, identity, journal) {}

void CRivalFinderModule::Apply(uint32_t channel) {
    SendTo(m_pComLayer->GetComAddress(),
           [&](CByteWriter& out) { return WriteApplyChannel(out, channel, m_identity.address); });
}

void CRivalFinderModule::Announce(uint32_t channel) {
    ChannelAnnouncement announcement;
    announcement.channel = channel;
    announcement.teacherAddress = m_identity.address;
    announcement.name = MakeNameField("Rival");
    SendTo(m_pComLayer->GetComAddress(),
           [&](CByteWriter& out) { return WriteChannelAnnouncement(out, announcement); });
}

void CRivalFinderModule::Handle(uint32_t type, std::span<const uint8_t> payload) {
    if (type != packet_type::CNAP) return;
    uint32_t channel = 0, applicant = 0;
    if (!ReadApplyChannel(payload, channel, applicant) || applicant == m_identity.address) return;
    if (m_seize.exchange(false)) m_held = channel;
    if (channel != m_held.load()) return;
    SendTo(applicant, [&](CByteWriter& out) {
        return WriteFinderWord(out, packet_type::CNFT, m_identity.address);
    });
}

SimRivalTeacher::SimRivalTeacher(const sandbox::SandboxHost& host) : m_host(host) {
    m_identity.address = host.addressNetOrder;
    m_identity.mac = host.mac;
    m_events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1u << 16));
    sandbox::ScopedHostNetns inside(host);
    m_layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(m_events.Get()));
    m_finder = new CRivalFinderModule(m_layer.Get(), m_identity, m_packets);
    m_finder->AddToTransactionManager();
    m_finderRef = RefPtr<CRivalFinderModule>::Adopt(m_finder);
    m_started = m_layer->Startup(host.addressNetOrder, inet_addr("224.50.50.42"), 4705) == 1;
}

SimRivalTeacher::~SimRivalTeacher() {
    m_class.reset();
    m_layer->Shutdown();
    m_finderRef.Reset();
    m_layer.Reset();
}

bool SimRivalTeacher::TeachOnClass(uint32_t channel) {
    m_class.reset();
    auto session = std::make_unique<CGroupMember>(std::make_unique<CGroupSocketTransport>());
    session->SetSessionId(1);
    sandbox::ScopedHostNetns inside(m_host);
    const std::string group = "225.2." + std::to_string(channel + 1) + ".1";
    if (!session->JoinSession(m_host.address.c_str(), group.c_str(), 5000 + 512 * channel) ||
        !session->Present())
        return false;
    std::array<uint8_t, 56> record{};
    CByteWriter writer(record);
    writer.WriteU32(1);  // a teacher's announcement
    writer.WriteZeros(8);
    writer.WriteBytes(&m_identity.address, 4);
    session->Announce(record, true);
    m_class = std::move(session);
    return true;
}

void SimRivalTeacher::LeaveClass() {
    if (m_class) m_class->LeaveSession();
    m_class.reset();
}

void SimRivalTeacher::VanishFromClass() { m_class.reset(); }
