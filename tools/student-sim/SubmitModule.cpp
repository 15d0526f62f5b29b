#include "tools/student-sim/SubmitModule.h"

#include <algorithm>

#include "Library/LibComm/ConvertUTF.h"
#include "tools/student-sim/DeviceText.h"

CSubmitModule::CSubmitModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal)
    : CSimModule(layer, standing_guid::kFileSubmission, identity, journal) {}

tagSUBMIT_REQUEST CSubmitModule::Request(const _GUID& submission, uint64_t totalSize,
                                         uint32_t files, const char* name, const char* fileNames) {
    tagSUBMIT_REQUEST request;
    request.submission = submission;
    request.studentAddress = m_identity.address;
    request.totalSize = totalSize;
    request.fileCount = files;
    request.name = MakeNameField(DeviceUnits(name ? name : "").c_str());
    if (fileNames) {
        // Little-endian UTF-16, cut to leave room for the closing zero.
        const UTF16String text = CConvertUTF::UTF8SToUTF16S(fileNames);
        const size_t units = std::min(text.size(), request.further.size() / 2 - 1);
        for (size_t i = 0; i < units; ++i) {
            request.further[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
            request.further[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
        }
    } else {
        for (size_t i = 0; i < request.further.size(); ++i) {
            request.further[i] = static_cast<uint8_t>(i * 3 + 1);
        }
    }
    SendToTeacher([&](CByteWriter& out) { return WriteSubmitRequest(out, request); });
    return request;
}

void CSubmitModule::Cancel(const _GUID& submission) {
    SendToTeacher([&](CByteWriter& out) {
        return WriteSubmitCancel(out, {submission, m_identity.address});
    });
}

void CSubmitModule::Complete(const _GUID& submission, uint32_t value) {
    tagSUBMIT_COMPLETED completed{submission, m_identity.address, value, {}};
    const char text[] = "done";
    std::copy(text, text + sizeof text, completed.text.begin());
    SendToTeacher([&](CByteWriter& out) { return WriteSubmitCompleted(out, completed); });
}

std::vector<uint32_t> CSubmitModule::Answers() {
    std::vector<uint32_t> accepted;
    for (const auto& packet : m_journal.OfKind(packet_type::SMRR)) {
        SubmitRequestRet answer;
        if (ReadSubmitRequestRet(packet.bytes, answer)) accepted.push_back(answer.accepted);
    }
    return accepted;
}
