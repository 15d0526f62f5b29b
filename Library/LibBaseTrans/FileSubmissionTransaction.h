// CSubmitFileTransaction: the teacher's side of students' file-submission requests. A rule
// answers at once (the member is blocked, the request is over the quota, or automatic
// acceptance is on); otherwise the request is reported (event 1) and answered when the teacher
// accepts or denies it. Cancellations (event 2) and completions (event 3) are acknowledged.
// Answered and completed submissions are remembered 60-70 s so that repeats get the same
// answer without a second event, and forgotten at once when the student's program starts
// anew: a new program numbers its submissions afresh, so its identifiers name new requests.
// A request still waiting when the collection ends is denied then, so its student asks again
// in the next one.
//
// Owned by the teacher core. The core's calls on its main thread, packets and the timer on the
// network thread; all under m_lock for their whole run.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

// Hears which students may hand in files now: told of an acceptance before the student is,
// and of the submission's end (completed, cancelled or denied). Called on the thread that
// answers, under the transaction's lock: it must not call back into the transaction.
class ISubmitAnswerListener {
public:
    virtual void OnSubmitAccepted(uint32_t studentAddress) = 0;
    virtual void OnSubmitEnded(uint32_t studentAddress) = 0;

protected:
    virtual ~ISubmitAnswerListener() = default;
};

class CSubmitFileTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kForgetTimer = 0;
    static constexpr uint32_t kForgetEveryMs = 10000;
    static constexpr uint32_t kRememberMs = 60000;
    // Submissions waiting for the teacher, and those remembered: far above a class's tens of
    // students, so a flood of fresh identifiers cannot grow memory without bound.
    static constexpr size_t kMaxRecords = 1024;

    struct SubmitRecord {
        uint32_t studentAddress = 0;
        uint64_t totalSize = 0;
        uint32_t fileCount = 0;
        NameField name{};
        uint32_t state = 0;  // 1 accepted, 0 denied or cancelled
        uint32_t timeMs = 0;
    };

    CSubmitFileTransaction(ICommunicationLayer* layer, const _GUID* id);

    void EnableSubmit(const MemberView& member, int enable);
    void SetSubmitQuota(uint64_t bytes, uint32_t files);
    void SetAutoAccept(int enable);
    void SetAnswerListener(ISubmitAnswerListener* listener);
    void AcceptSubmitting(_GUID submission);
    void DenySubmitting(_GUID submission);
    // Every request still waiting for the teacher, denied (the collection ended).
    void DenyAllPending();
    // The student logged in: what its earlier program asked, was answered or reported done no
    // longer names its requests.
    void ForgetStudent(uint32_t studentAddress);

    size_t PendingCount();
    size_t AnsweredCount();
    const StandingDrops& Drops() const { return m_drops; }

    void OnTimeout(uint32_t timerId) override;
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) override;

    void ProcessRequest(const tagSUBMIT_REQUEST& request);
    void ProcessCancel(const tagSUBMIT_CANCEL& cancel);
    void ProcessComplete(const tagSUBMIT_COMPLETED& completed);
    void SendRequestRetPacket(uint32_t address, int allowed, int withinQuota, int accepted);
    void SendCancelRetPacket(uint32_t address, int state);
    void SendCompleteRetPacket(uint32_t address);

private:
    ~CSubmitFileTransaction() override = default;
    void Answer(const _GUID& submission, uint32_t state);
    void TellListener(uint32_t address, bool accepted);
    uint32_t Now() { return WireMs(m_pComLayer->NowMs()); }

    CCriticalSection m_lock;
    std::vector<MemberView> m_blocked;
    uint64_t m_quotaBytes = 0;
    uint32_t m_quotaFiles = 0;
    bool m_autoAccept = false;
    ISubmitAnswerListener* m_listener = nullptr;
    std::map<_GUID, SubmitRecord> m_pending;
    std::map<_GUID, SubmitRecord> m_answered;
    std::map<_GUID, SubmitRecord> m_completed;
    StandingDrops m_drops;
};
