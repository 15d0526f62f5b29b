// Payloads of the file-submission conversation: the student's request SMRQ
// (tagSUBMIT_REQUEST, 616 bytes), cancel SMCC (tagSUBMIT_CANCEL, 20) and completion SMOK
// (tagSUBMIT_COMPLETED, 88), and the teacher's answers SMRR, SMCR and SMOR. Format only;
// all carry the file-submission identifier.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/StandingFields.h"

struct tagSUBMIT_REQUEST {
    static constexpr uint32_t kSize = 616;
    static constexpr size_t kFurtherBytes = 520;

    _GUID submission;
    uint32_t studentAddress = 0;
    uint64_t totalSize = 0;
    uint32_t fileCount = 0;
    NameField name{};
    std::array<uint8_t, kFurtherBytes> further{};  // passed on unchanged
};

struct tagSUBMIT_CANCEL {
    static constexpr uint32_t kSize = 20;
    _GUID submission;
    uint32_t studentAddress = 0;
};

struct tagSUBMIT_COMPLETED {
    static constexpr uint32_t kSize = 88;
    static constexpr size_t kTextBytes = 64;
    _GUID submission;
    uint32_t studentAddress = 0;
    uint32_t value = 0;
    std::array<uint8_t, kTextBytes> text{};  // passed on unchanged
};

struct SubmitRequestRet {  // SMRR
    uint32_t allowed = 0;
    uint32_t withinQuota = 0;
    uint32_t accepted = 0;
    uint64_t quotaBytes = 0;
    uint32_t quotaFiles = 0;
};

// The request's 616 bytes, as SMRQ and event 1 carry them.
bool WriteSubmitRequestBytes(CByteWriter& out, const tagSUBMIT_REQUEST& request);
bool WriteSubmitRequest(CByteWriter& out, const tagSUBMIT_REQUEST& request);
bool ReadSubmitRequest(std::span<const uint8_t> payload, tagSUBMIT_REQUEST& out);
bool WriteSubmitCancel(CByteWriter& out, const tagSUBMIT_CANCEL& cancel);
bool ReadSubmitCancel(std::span<const uint8_t> payload, tagSUBMIT_CANCEL& out);
bool WriteSubmitCompleted(CByteWriter& out, const tagSUBMIT_COMPLETED& completed);
bool ReadSubmitCompleted(std::span<const uint8_t> payload, tagSUBMIT_COMPLETED& out);

bool WriteSubmitRequestRet(CByteWriter& out, const SubmitRequestRet& answer);
bool ReadSubmitRequestRet(std::span<const uint8_t> payload, SubmitRequestRet& out);
// SMCR (state) and SMOR (student address): one u32.
bool WriteSubmitWord(CByteWriter& out, uint32_t type, uint32_t value);
bool ReadSubmitWord(std::span<const uint8_t> payload, uint32_t& value);
