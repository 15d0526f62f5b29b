// CAnswerSheetClientTransaction: the student side of a quiz. It announces the student's
// answering state (ASAN) and sends each question's answer in pieces of 1024 bytes (ASFR),
// one piece per sending and at most every 2000 ms per answer, and reports when all answers
// are submitted (event 0x80000020). Nothing in the console creates it; receiving the teacher's
// acknowledgements (which would clear piece flags) is not part of it, so it ignores packets.
//
// Owned by a student-side quiz object; every operation holds m_lock; no thread of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

struct tagANSWERDATA_STUDENT_SIDE {
    uint32_t creationTime = 0;
    uint32_t length = 0;
    uint32_t lastSendingTime = 0;
    uint32_t pieceCount = 0;
    uint32_t nextPiece = 0;
    std::vector<uint8_t> pieceFlags;  // 1: still to be sent
    uint16_t piecesPerSending = 1;
    uint16_t pieceSize = 1024;
    std::vector<uint8_t> answer;
};

class CAnswerSheetClientTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kAnswering = 2;
    static constexpr uint32_t kSubmitting = 3;
    static constexpr uint32_t kSubmitted = 4;
    // Announced once, the state kept: a paper arrived that the student cannot take.
    static constexpr uint32_t kPaperRefused = 5;
    static constexpr uint32_t kResendTimer = 1;
    static constexpr uint32_t kResendAfterMs = 2000;
    static constexpr uint32_t kPieceBytes = 1024;
    // The largest answer: its piece flags must stay small, and one answer cannot
    // sensibly exceed a few megabytes of drawing.
    static constexpr uint32_t kMaxAnswerBytes = 16u << 20;

    // Started and answering, sending to teacherAddress with the given answer-sheet value.
    CAnswerSheetClientTransaction(ICommunicationLayer* layer, const _GUID* id,
                                  uint32_t teacherAddress, uint32_t sheetValue);

    void SetAnswer(uint32_t question, uint32_t length, const uint8_t* bytes);
    std::unique_ptr<tagANSWERDATA_STUDENT_SIDE> CreateAnswerData(uint32_t length,
                                                                 const uint8_t* bytes);
    void SendAnswer(uint32_t question, tagANSWERDATA_STUDENT_SIDE& answer);
    void SetWorkingQuestion(uint32_t question);
    void Submit();
    // A new paper: answering again after a submit, without the previous paper's answers, whose
    // questions the teacher would take for the new paper's. Nothing changes while answering.
    void StartPaper();
    void AnnouncePaperRefused();
    int SendAnswerLoop();
    void SendAnnouncePacket();
    void ReportSubmittedEvent();
    uint32_t GetState();

    void OnTimeout(uint32_t) override {}
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void*, uint32_t) override {}

private:
    ~CAnswerSheetClientTransaction() override = default;
    uint32_t Now();
    void SendStatePacket(uint32_t state);  // under m_lock
    void SendPiece(uint32_t question, const tagANSWERDATA_STUDENT_SIDE& answer, uint32_t index);
    static bool HasFlaggedFrom(const tagANSWERDATA_STUDENT_SIDE& answer, uint32_t from);

    CCriticalSection m_lock;
    bool m_started = true;
    uint32_t m_state = kAnswering;
    uint32_t m_sheetValue = 0;
    uint32_t m_teacherAddress = 0;
    uint32_t m_workingQuestion = 0;
    std::map<uint32_t, std::unique_ptr<tagANSWERDATA_STUDENT_SIDE>> m_answers;
};

// The ASFR piece layout, for readers of the student's packets.
struct AnswerPiece {
    static constexpr uint32_t kFixedBytes = 34;
    uint32_t sheetValue = 0;
    uint32_t question = 0;
    uint32_t creationTime = 0;
    uint32_t answerLength = 0;
    uint32_t nextPiece = 0;
    uint32_t pieceIndex = 0;
    uint16_t pieceSize = 0;
    uint32_t pieceCount = 0;
    std::span<const uint8_t> piece;
};
bool ReadAnswerPiece(std::span<const uint8_t> payload, AnswerPiece& out);
