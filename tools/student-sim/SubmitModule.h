// The student's end of file submission: asks to submit (SMRQ), cancels (SMCC) and reports a
// completed upload (SMOK); the teacher's answers (SMRR, SMCR, SMOR) are journaled.
#pragma once

#include <vector>

#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "tools/student-sim/SimModule.h"

class CSubmitModule final : public CSimModule {
public:
    CSubmitModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal);

    // The request with this student's address filled in and `name` (UTF-8 as a device holds
    // it, DeviceText.h); returns what was sent. With `fileNames` ("\n"-separated), the field
    // after the name carries them as the console reads them; without, a fixed filler.
    tagSUBMIT_REQUEST Request(const _GUID& submission, uint64_t totalSize, uint32_t files,
                              const char* name, const char* fileNames = nullptr);
    void Cancel(const _GUID& submission);
    void Complete(const _GUID& submission, uint32_t value);
    // The teacher's answers to this student's requests, in order: 1 accepted, 0 refused.
    std::vector<uint32_t> Answers();

protected:
    void Handle(uint32_t, std::span<const uint8_t>) override {}
};
