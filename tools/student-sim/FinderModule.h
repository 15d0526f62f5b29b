// The student's end of the teacher finder: learns the teacher's address from its channel
// announcements (CNAN), asks whether the teacher is reachable (ACAK) and withdraws a
// connection request (CTCN); refusals (CTRJ) and answers (ACAW) are journaled.
#pragma once

#include "tools/student-sim/SimModule.h"

class CFinderModule final : public CSimModule {
public:
    CFinderModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal);

    void AskAccessible();
    void CancelConnect(uint32_t value);
    uint32_t AnnouncedChannel() const { return m_channel.load(); }

protected:
    void Handle(uint32_t type, std::span<const uint8_t> payload) override;

private:
    std::atomic<uint32_t> m_channel{0xFFFFFFFF};
};
