// The student's end of the whiteboard announcement: journals the announcements (WBAN),
// confirms every co-drawing grant it applies (WBSD -> WBAS) and asks for its co-drawing flag
// (WBAD); the answers (WBAR) are journaled.
#pragma once

#include "tools/student-sim/SimModule.h"

class CWhiteboardModule final : public CSimModule {
public:
    CWhiteboardModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal);

    void AskCodraw();
    uint32_t AppliedCodraw() const { return m_codraw.load(); }

protected:
    void Handle(uint32_t type, std::span<const uint8_t> payload) override;

private:
    std::atomic<uint32_t> m_codraw{0};
};
