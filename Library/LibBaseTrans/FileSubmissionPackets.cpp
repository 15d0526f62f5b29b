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

bool WriteU64(CByteWriter& out, uint64_t value) {
    return out.WriteU32(static_cast<uint32_t>(value)) &&
           out.WriteU32(static_cast<uint32_t>(value >> 32));
}

bool ReadU64(CByteReader& in, uint64_t& value) {
    uint32_t low = 0, high = 0;
    if (!in.ReadU32(low) || !in.ReadU32(high)) return false;
    value = static_cast<uint64_t>(high) << 32 | low;
    return true;
}

bool WriteSubmitRequestBytes(CByteWriter& out, const tagSUBMIT_REQUEST& request) {
    return WriteGuid(out, request.submission) && out.WriteU32(request.studentAddress) &&
           WriteU64(out, request.totalSize) && out.WriteU32(request.fileCount) &&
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
           ReadU64(in, out.totalSize) && in.ReadU32(out.fileCount) && ReadNameField(in, out.name) &&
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
           WriteU64(out, answer.quotaBytes) && out.WriteU32(answer.quotaFiles);
}

bool ReadSubmitRequestRet(std::span<const uint8_t> payload, SubmitRequestRet& out) {
    CByteReader in(payload);
    return in.ReadU32(out.allowed) && in.ReadU32(out.withinQuota) && in.ReadU32(out.accepted) &&
           ReadU64(in, out.quotaBytes) && in.ReadU32(out.quotaFiles);
}

bool WriteSubmitWord(CByteWriter& out, uint32_t type, uint32_t value) {
    return WritePacketHeader(out, type, 4, Id()) && out.WriteU32(value);
}

bool ReadSubmitWord(std::span<const uint8_t> payload, uint32_t& value) {
    CByteReader in(payload);
    return in.ReadU32(value);
}
