// The teacher's side of a quiz and a survey, for tests of the student's works and of the views
// above them. No program plays that side (the console never starts a quiz), so this harness
// does: it creates the works, raises their events on the main loop, places the paper and
// result files where the views read them, and runs the answer-sheet transaction on the
// virtual network, whose tap keeps every datagram the student sends (ASAN and ASFR).
// Everything runs on the test's main thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibAnswerSheet/SurveyMainWork.h"
#include "Library/LibBaseTrans/AnswerSheetClientTransaction.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibCommChannel/VirtualChannel.h"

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

// The teacher's side itself, apart from any fixture: a fixture holds one and drives it
// (QuizTeacherFixture below), so view tests on the UI fixture use the same operations.
class QuizTeacherSide {
public:
    static constexpr uint32_t kSheetValue = 77;

    QuizTeacherSide();
    // A documents folder (made, and given to CHelpFunction), and the student's address in
    // g_params.
    void Open(const std::string& documentsFolder);
    // Ends the works and clears every global they were published in; `runUntilIdle` drains the
    // posts still queued for the works' notifications.
    void Close(const std::function<void()>& runUntilIdle);

    // A work with its transaction on the student's peer, published in g_pAnswerSheetMainWork.
    AnswerSheetMainWork& StartAnswerSheet(const _GUID& sheetId);
    // A survey in the answering state, published in g_pSurveyMainWork.
    SurveyMainWork& StartSurvey(const _GUID& surveyId, uint32_t timeLimitSeconds, bool vote);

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

// The teacher's side on a main-loop fixture: fnd::test::MainLoopTest for the works, the UI
// fixture (uik::test::UITestCase) for the views above them.
template <class Fixture>
class QuizTeacherFixture : public Fixture, protected QuizTeacherSide {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Open(this->tempRoot() + "/Documents");
    }
    void TearDown() override {
        Close([this] { this->runUntilIdle(); });
        Fixture::TearDown();
    }
    // Raises the event as the work's command handling would, then lets the main loop run.
    void Raise(EventNotificationCenter& work, int id, const std::vector<uint8_t>& bytes) {
        work.NotifyEvent(id, static_cast<int>(bytes.size()),
                         bytes.empty() ? nullptr : bytes.data());
        this->runUntilIdle();
    }
};

class StudentQuizHarness : public QuizTeacherFixture<fnd::test::MainLoopTest> {};

}  // namespace astest
