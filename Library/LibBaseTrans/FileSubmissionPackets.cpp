#include "Library/LibBaseTrans/FileSubmissionPackets.h"

namespace {
const _GUID& Id() { return standing_guid::kFileSubmission; }

bool ReadGuid(CByteReader& in, _GUID& out) {
    return in.ReadInto(out.bytes.data(), out.bytes.size());
}
bool WriteGuid(CByteWriter& out, const _GUID& id) {
    return out.WriteBytes(id.bytes.data(), id.bytes.size());
}
}  // namespace

bool WriteSubmitRequestBytes(CByteWriter& out, const tagSUBMIT_REQUEST& request) {
    return WriteGuid(out, request.submission) && out.WriteU32(request.studentAddress) &&
           out.WriteU64(request.totalSize) && out.WriteU32(request.fileCount) &&
           WriteNameField(out, request.name) &&
           out.WriteBytes(request.further.data(), request.further.size());
}

bool WriteSubmitRequest(CByteWriter& out, const tagSUBMIT_REQUEST& request) {
    return WritePacketHeader(out, packet_type::SMRQ, tagSUBMIT_REQUEST::kSize, Id()) &&
           WriteSubmitRequestBytes(out, request);
}

bool ReadSubmitRequest(std::span<const uint8_t> payload, tagSUBMIT_REQUEST& out) {
    CByteReader in(payload);
    return ReadGuid(in, out.submission) && in.ReadU32(out.studentAddress) &&
           in.ReadU64(out.totalSize) && in.ReadU32(out.fileCount) && ReadNameField(in, out.name) &&
           in.ReadInto(out.further.data(), out.further.size());
}

bool WriteSubmitCancel(CByteWriter& out, const tagSUBMIT_CANCEL& cancel) {
    return WritePacketHeader(out, packet_type::SMCC, tagSUBMIT_CANCEL::kSize, Id()) &&
           WriteGuid(out, cancel.submission) && out.WriteU32(cancel.studentAddress);
}

bool ReadSubmitCancel(std::span<const uint8_t> payload, tagSUBMIT_CANCEL& out) {
    CByteReader in(payload);
    return ReadGuid(in, out.submission) && in.ReadU32(out.studentAddress);
}

bool WriteSubmitCompleted(CByteWriter& out, const tagSUBMIT_COMPLETED& completed) {
    return WritePacketHeader(out, packet_type::SMOK, tagSUBMIT_COMPLETED::kSize, Id()) &&
           WriteGuid(out, completed.submission) && out.WriteU32(completed.studentAddress) &&
           out.WriteU32(completed.value) &&
           out.WriteBytes(completed.text.data(), completed.text.size());
}

bool ReadSubmitCompleted(std::span<const uint8_t> payload, tagSUBMIT_COMPLETED& out) {
    CByteReader in(payload);
    return ReadGuid(in, out.submission) && in.ReadU32(out.studentAddress) &&
           in.ReadU32(out.value) && in.ReadInto(out.text.data(), out.text.size());
}

bool WriteSubmitRequestRet(CByteWriter& out, const SubmitRequestRet& answer) {
    return WritePacketHeader(out, packet_type::SMRR, 24, Id()) && out.WriteU32(answer.allowed) &&
           out.WriteU32(answer.withinQuota) && out.WriteU32(answer.accepted) &&
           out.WriteU64(answer.quotaBytes) && out.WriteU32(answer.quotaFiles);
}

bool ReadSubmitRequestRet(std::span<const uint8_t> payload, SubmitRequestRet& out) {
    CByteReader in(payload);
    return in.ReadU32(out.allowed) && in.ReadU32(out.withinQuota) && in.ReadU32(out.accepted) &&
           in.ReadU64(out.quotaBytes) && in.ReadU32(out.quotaFiles);
}

bool WriteSubmitWord(CByteWriter& out, uint32_t type, uint32_t value) {
    return WritePacketHeader(out, type, 4, Id()) && out.WriteU32(value);
}

bool ReadSubmitWord(std::span<const uint8_t> payload, uint32_t& value) {
    CByteReader in(payload);
    return in.ReadU32(value);
}
