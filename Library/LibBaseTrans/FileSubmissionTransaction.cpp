#include "Library/LibBaseTrans/FileSubmissionTransaction.h"

#include <algorithm>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/TransactionIO.h"
#include "Library/LibComm/Log.h"

CSubmitFileTransaction::CSubmitFileTransaction(ICommunicationLayer* layer, const _GUID* id)
    : CTransactionHandler(layer, id) {
    m_pComLayer->RegisterTimeout(GetID(), kForgetEveryMs, kForgetTimer);
}

void CSubmitFileTransaction::EnableSubmit(const MemberView& member, int enable) {
    CAutoLock hold(m_lock);
    m_blocked.erase(std::remove(m_blocked.begin(), m_blocked.end(), member), m_blocked.end());
    if (enable == 0) m_blocked.push_back(member);
}

void CSubmitFileTransaction::SetSubmitQuota(uint64_t bytes, uint32_t files) {
    CAutoLock hold(m_lock);
    m_quotaBytes = bytes;
    m_quotaFiles = files;
}

void CSubmitFileTransaction::SetAutoAccept(int enable) {
    CAutoLock hold(m_lock);
    m_autoAccept = enable != 0;
}

void CSubmitFileTransaction::SetAnswerListener(ISubmitAnswerListener* listener) {
    CAutoLock hold(m_lock);
    m_listener = listener;
}

void CSubmitFileTransaction::TellListener(uint32_t address, bool accepted) {
    if (m_listener == nullptr) return;
    if (accepted) {
        m_listener->OnSubmitAccepted(address);
    } else {
        m_listener->OnSubmitEnded(address);
    }
}

void CSubmitFileTransaction::Answer(const _GUID& submission, uint32_t state) {
    auto found = m_pending.find(submission);
    if (found == m_pending.end()) return;
    SubmitRecord record = found->second;
    m_pending.erase(found);
    record.state = state;
    record.timeMs = Now();
    TellListener(record.studentAddress, state == 1);
    SendRequestRetPacket(record.studentAddress, 1, 1, static_cast<int>(state));
    m_answered[submission] = record;
}

void CSubmitFileTransaction::AcceptSubmitting(_GUID submission) {
    CAutoLock hold(m_lock);
    Answer(submission, 1);
}

void CSubmitFileTransaction::DenySubmitting(_GUID submission) {
    CAutoLock hold(m_lock);
    Answer(submission, 0);
}

void CSubmitFileTransaction::DenyAllPending() {
    CAutoLock hold(m_lock);
    while (!m_pending.empty()) {
        const _GUID submission = m_pending.begin()->first;  // Answer erases the key it is given
        Answer(submission, 0);
    }
}

void CSubmitFileTransaction::ForgetStudent(uint32_t studentAddress) {
    CAutoLock hold(m_lock);
    for (auto* records : {&m_pending, &m_answered, &m_completed}) {
        std::erase_if(*records, [&](const auto& entry) {
            return entry.second.studentAddress == studentAddress;
        });
    }
}

size_t CSubmitFileTransaction::PendingCount() {
    CAutoLock hold(m_lock);
    return m_pending.size();
}

size_t CSubmitFileTransaction::AnsweredCount() {
    CAutoLock hold(m_lock);
    return m_answered.size();
}

void CSubmitFileTransaction::SendRequestRetPacket(uint32_t address, int allowed, int withinQuota,
                                                  int accepted) {
    const SubmitRequestRet answer{static_cast<uint32_t>(allowed),
                                  static_cast<uint32_t>(withinQuota),
                                  static_cast<uint32_t>(accepted), m_quotaBytes, m_quotaFiles};
    SendTransactionPacket(*m_pComLayer, *GetID(), address,
                          [&](CByteWriter& out) { return WriteSubmitRequestRet(out, answer); });
}

void CSubmitFileTransaction::SendCancelRetPacket(uint32_t address, int state) {
    SendTransactionPacket(*m_pComLayer, *GetID(), address, [&](CByteWriter& out) {
        return WriteSubmitWord(out, packet_type::SMCR, static_cast<uint32_t>(state));
    });
}

void CSubmitFileTransaction::SendCompleteRetPacket(uint32_t address) {
    SendTransactionPacket(*m_pComLayer, *GetID(), address, [&](CByteWriter& out) {
        return WriteSubmitWord(out, packet_type::SMOR, address);
    });
}

void CSubmitFileTransaction::ProcessRequest(const tagSUBMIT_REQUEST& request) {
    CAutoLock hold(m_lock);
    const uint32_t to = request.studentAddress;
    const bool blocked = std::any_of(m_blocked.begin(), m_blocked.end(), [&](const MemberView& m) {
        return m.IsLoggedIn() && m.Address() == to;
    });
    if (blocked) return SendRequestRetPacket(to, 0, 0, 0);
    if ((m_quotaBytes != 0 && request.totalSize > m_quotaBytes) ||
        (m_quotaFiles != 0 && request.fileCount > m_quotaFiles)) {
        return SendRequestRetPacket(to, 1, 0, 0);
    }
    if (m_autoAccept) {
        TellListener(to, true);
        return SendRequestRetPacket(to, 1, 1, 1);
    }
    if (auto found = m_answered.find(request.submission); found != m_answered.end()) {
        return SendRequestRetPacket(found->second.studentAddress, 1, 1,
                                    static_cast<int>(found->second.state));
    }
    if (m_pending.count(request.submission)) return;
    if (m_pending.size() >= kMaxRecords) {
        ++m_drops.outOfBounds;
        return;
    }
    SubmitRecord record;
    record.studentAddress = to;
    record.totalSize = request.totalSize;
    record.fileCount = request.fileCount;
    record.name = request.name;
    m_pending[request.submission] = record;
    uint8_t payload[tagSUBMIT_REQUEST::kSize];
    CByteWriter out(payload);
    WriteSubmitRequestBytes(out, request);
    ReportTransactionEvent(*m_pComLayer, event_code::kSubmitRequest, payload);
}

void CSubmitFileTransaction::ProcessCancel(const tagSUBMIT_CANCEL& cancel) {
    CAutoLock hold(m_lock);
    uint8_t payload[tagSUBMIT_CANCEL::kSize];
    CByteWriter out(payload);
    out.WriteBytes(cancel.submission.bytes.data(), cancel.submission.bytes.size());
    out.WriteU32(cancel.studentAddress);
    ReportTransactionEvent(*m_pComLayer, event_code::kSubmitCancel, payload);
    TellListener(cancel.studentAddress, false);
    if (auto found = m_answered.find(cancel.submission); found != m_answered.end()) {
        return SendCancelRetPacket(found->second.studentAddress,
                                   static_cast<int>(found->second.state));
    }
    auto found = m_pending.find(cancel.submission);
    if (found == m_pending.end()) return;
    SubmitRecord record = found->second;
    m_pending.erase(found);
    record.state = 0;
    record.timeMs = Now();
    m_answered[cancel.submission] = record;
    SendCancelRetPacket(cancel.studentAddress, 0);
}

void CSubmitFileTransaction::ProcessComplete(const tagSUBMIT_COMPLETED& completed) {
    CAutoLock hold(m_lock);
    if (!m_completed.count(completed.submission)) {
        if (m_completed.size() >= kMaxRecords) {
            ++m_drops.outOfBounds;
            return;
        }
        SubmitRecord record;
        record.studentAddress = completed.studentAddress;
        record.timeMs = Now();
        m_completed[completed.submission] = record;
        TellListener(completed.studentAddress, false);
        uint8_t payload[72];
        CByteWriter out(payload);
        out.WriteU32(completed.studentAddress);
        out.WriteU32(completed.value);
        out.WriteBytes(completed.text.data(), completed.text.size());
        ReportTransactionEvent(*m_pComLayer, event_code::kSubmitComplete, payload);
    }
    SendCompleteRetPacket(completed.studentAddress);
}

void CSubmitFileTransaction::OnTimeout(uint32_t timerId) {
    if (timerId != kForgetTimer) return;
    CAutoLock hold(m_lock);
    const uint32_t now = Now();
    for (auto* records : {&m_answered, &m_completed}) {
        std::erase_if(*records,
                      [&](const auto& entry) { return now - entry.second.timeMs > kRememberMs; });
    }
    m_pComLayer->RegisterTimeout(GetID(), kForgetEveryMs, kForgetTimer);
}

void CSubmitFileTransaction::OnReceiveComplete(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    if (!ReadStandingDatagram(data, length, header, payload, m_drops)) return;
    CAutoLock hold(m_lock);
    bool ok = true;
    if (header.type == packet_type::SMRQ) {
        tagSUBMIT_REQUEST request;
        if ((ok = ReadSubmitRequest(payload, request))) ProcessRequest(request);
    } else if (header.type == packet_type::SMCC) {
        tagSUBMIT_CANCEL cancel;
        if ((ok = ReadSubmitCancel(payload, cancel))) ProcessCancel(cancel);
    } else if (header.type == packet_type::SMOK) {
        tagSUBMIT_COMPLETED completed;
        if ((ok = ReadSubmitCompleted(payload, completed))) {
            ORV_LOG(2, 6, " CSubmitFileTransaction MAGIC_SUBMIT_COMPLETED");
            ProcessComplete(completed);
        }
    }
    if (!ok) ++m_drops.shortPayload;
}
