// The teacher's side of a quiz and a survey, for tests of the student's works and of the views
// above them. No program plays that side (the console never starts a quiz), so this harness
// does: it creates the works, raises their events on the main loop, places the paper and
// result files where the views read them, and runs the answer-sheet transaction on the
// virtual network, whose tap keeps every datagram the student sends (ASAN and ASFR).
// Everything runs on the test's main thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibAnswerSheet/SurveyMainWork.h"
#include "Library/LibBaseTrans/AnswerSheetClientTransaction.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibComm/channel/VirtualChannel.h"

namespace astest {

// One notification as the views received it.
struct HeardNotification {
    std::string name;
    fnd::Dictionary userInfo;
};

// Listens to every notification name of an event table.
class NotificationLog {
public:
    explicit NotificationLog(std::span<const _EventClassPairType> table);
    std::vector<HeardNotification> heard;

private:
    std::vector<fnd::ObserverToken> m_tokens;
};

// The survey's link to the teacher: keeps what is sent and reported; a send fails while
// sendSucceeds is false.
class RecordingSurveyCallback : public ISurveySendCallback {
public:
    void NotifyStateCallback(const uint8_t* bytes, uint32_t length) override;
    bool SendDataCallback(const uint8_t* bytes, uint32_t length) override;

    bool sendSucceeds = true;
    std::vector<std::vector<uint8_t>> sent;     // records offered, whether or not they went
    std::vector<std::vector<uint8_t>> reports;  // state reports
};

class StudentQuizHarness : public fnd::test::MainLoopTest {
protected:
    static constexpr uint32_t kSheetValue = 77;

    StudentQuizHarness();
    // A documents folder under the test's root, and the student's address in g_params.
    void SetUp() override;
    // Ends the works and clears every global they were published in.
    void TearDown() override;

    // A work with its transaction on the student's peer, published in g_pAnswerSheetMainWork.
    AnswerSheetMainWork& StartAnswerSheet(const _GUID& sheetId);
    // A survey in the answering state, published in g_pSurveyMainWork.
    SurveyMainWork& StartSurvey(const _GUID& surveyId, uint32_t timeLimitSeconds, bool vote);
    // Raises the event as the work's command handling would, then lets the main loop run.
    void Raise(EventNotificationCenter& work, int id, const std::vector<uint8_t>& bytes);

    // Writes the bytes where the frame view reads a received paper or result; the path.
    std::string PlaceQuizPaper(std::span<const uint8_t> quizFile);
    std::string PlaceResultFile(std::span<const uint8_t> resultFile);

    // What the student sent to the teacher so far.
    std::vector<AnswerPiece> AnswerPieces();
    struct Announcement {
        uint32_t sheetValue, state, workingQuestion;
    };
    std::vector<Announcement> Announcements();

    VirtualNetwork net;
    VirtualNetwork::Peer& teacher;
    VirtualNetwork::Peer& student;
    std::vector<WireDatagram> sent;
    RecordingSurveyCallback surveySender;
    std::unique_ptr<AnswerSheetMainWork> answerSheet;
    RefPtr<CAnswerSheetClientTransaction> answerTransaction;  // the work's, for direct steps
    std::unique_ptr<SurveyMainWork> survey;

private:
    std::vector<std::vector<uint8_t>> m_piecePayloads;  // keeps the pieces' bytes alive
};

}  // namespace astest
