#include "tools/student-sim/WhiteboardModule.h"

#include "Library/LibBaseTrans/WhiteboardAnnouncePackets.h"

CWhiteboardModule::CWhiteboardModule(ICommunicationLayer* layer, SimIdentity& identity,
                                     SimJournal& journal)
    : CSimModule(layer, standing_guid::kWhiteboard, identity, journal) {}

void CWhiteboardModule::AskCodraw() {
    SendToTeacher([&](CByteWriter& out) { return WriteWhiteboardAsk(out, m_identity.address); });
}

void CWhiteboardModule::Handle(uint32_t type, std::span<const uint8_t> payload) {
    if (type != packet_type::WBSD) return;
    uint32_t stamp = 0, value = 0;
    if (!ReadWhiteboardPair(payload, stamp, value)) return;
    m_codraw = value;
    SendToTeacher([&](CByteWriter& out) {
        return WriteWhiteboardPair(out, packet_type::WBAS, m_identity.address, value);
    });
}
