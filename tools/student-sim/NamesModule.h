// The student's end of the member names: takes the teacher's name changes (NMCG) and
// acknowledges them (NMRT), and asks to rename itself (RNRQ); answers (RNRT) are journaled.
#pragma once

#include <string>

#include "Library/LibBaseTrans/StandingFields.h"
#include "tools/student-sim/SimModule.h"

class CNamesModule final : public CSimModule {
public:
    CNamesModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal);

    // Sends a rename request with the next request number; returns that number.
    int32_t Rename(const std::string& utf8);
    std::string CurrentName();  // as the teacher last set it

protected:
    void Handle(uint32_t type, std::span<const uint8_t> payload) override;

private:
    int32_t m_requestNumber = 0;
    NameField m_name{};
};
