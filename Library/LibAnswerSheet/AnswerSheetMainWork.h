// AnswerSheetMainWork: the network half of the student's answer sheet. It forwards the views'
// answers and submission to the answer-sheet transaction, hands out the current test id, and
// receives the graded result through a file cast, storing it where the result view reads it
// (Quiz/AnswerSheet/Temp/.testresulttemp under the documents folder) before raising
// "answersheetResultArrived". Its events reach the views through its event centre.
//
// Whoever receives the teacher's quiz commands creates the work, fills the test id and the
// result cast announcement, gives it the transaction and raises the other events.
// Threads: the JNIJTC operations and the setters on the main thread; the cast receiver calls
// PostMessage and TranslateFilePath on its worker thread, which only touch the result folder
// and raise the event.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Library/LibBaseTrans/AnswerSheetClientTransaction.h"
#include "Library/LibComm/Guid.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "Library/LibFileCollect/FileCastParams.h"
#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"

// Where and how the teacher casts the graded results (network-order addresses).
struct tagRESULTCASTANNOUNCEMENT {
    uint32_t dwControlIp = 0;
    uint16_t wControlPort = 0;
    uint32_t dwDataIp = 0;
    uint16_t wDataPort = 0;
    uint16_t wTransferA = 0;  // the cast's bit rate
    uint16_t wTransferB = 0;  // the cast's packet size
    uint32_t dwResultAnnounced = 0;
    _GUID guidResultTest;
};

class AnswerSheetMainWork final : public EventNotificationCenter,
                                  private IPostMessage,
                                  private IFilePathTranslator {
public:
    // The file the result view reads, and the folder the cast writes into first; both
    // relative to the documents folder.
    static constexpr const char* kResultFile = "/Quiz/AnswerSheet/Temp/.testresulttemp";
    static constexpr const char* kCastFolder = "/Quiz/AnswerSheet/Temp/.resultcast";
    // Where a received quiz paper (a quiz file) is stored before event 9.
    static constexpr const char* kQuizPaperFile = "/Quiz/AnswerSheet/Temp/.quizpapertemp";
    // The fixed cast values of a result cast: window seconds, group size, blocks in flight.
    static constexpr int32_t kResultWindowSeconds = 16;
    static constexpr uint32_t kResultGroupSize = 96;
    static constexpr int32_t kResultBlocksInFlight = 4;

    AnswerSheetMainWork();
    // Stops the result cast this work started.
    ~AnswerSheetMainWork();

    void SetAnswerTransaction(RefPtr<CAnswerSheetClientTransaction> transaction);
    void SetTestId(const _GUID& id) { m_testId = id; }
    void SetResultCastAnnouncement(const tagRESULTCASTANNOUNCEMENT& announcement) {
        m_resultCast = announcement;
    }
    uint16_t ResultPhase() const { return m_wResultPhase; }
    bool ResultFlag() const { return m_bResultFlag; }
    static std::string ResultFilePath();
    static std::string QuizPaperFilePath();

    int JNIJTCSubmit();
    // The transaction answers again, the previous paper's answers dropped.
    void JNIJTCStartPaper();
    // Tells the teacher that the paper that arrived cannot be taken.
    void JNIJTCRefusePaper();
    int JNIJTCSetAnswer(unsigned int question, unsigned int length, void* data);
    void JNIJTCGetTestGuidByte(_GUID* out) const;
    void JNIJTCRecvResult();

private:
    void PostMessage(unsigned long context, uint32_t messageId, uint32_t code,
                     unsigned long argument) override;
    void TranslateFilePath(const char* pathTemplate, char* output) override;
    void OnItemResult(const uint8_t* record);
    void RaiseResultArrived(bool stored);

    _GUID m_testId;
    uint16_t m_wResultPhase = 0;
    bool m_bResultFlag = false;
    RefPtr<CAnswerSheetClientTransaction> m_answerTransaction;
    tagRESULTCASTANNOUNCEMENT m_resultCast;
    bool m_joinedResultCast = false;
    std::mutex m_castLock;         // guards m_resultHandled
    bool m_resultHandled = false;  // this join's result file was stored
};
