// The answer-sheet work through the harness: its event table as the views hear it, the entry
// points with and without a work, the answers and submission on the wire, and joining the
// result cast.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibFileCollect/FileReceiver.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "tests/LibAnswerSheet/StudentQuizHarness.h"

namespace {

const _GUID kSheet{{0xA5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

class AnswerSheetWork : public astest::StudentQuizHarness {};

}  // namespace

TEST_F(AnswerSheetWork, EventTableRowsReachTheViewsWithTheirPayloads) {
    ASSERT_EQ(kAnswerSheetEvents.size(), 15u);
    AnswerSheetMainWork& work = StartAnswerSheet(kSheet);
    astest::NotificationLog log(kAnswerSheetEvents);
    struct Row {
        int id;
        const char* name;
        const char* payloadClass;  // null: empty user information
        std::vector<uint8_t> bytes;
    } rows[] = {
        {0, "answersheetNone", nullptr, {}},
        {1, "answersheetStart", nullptr, {}},
        {2, "answersheetStop", nullptr, {}},
        {3, "answersheetArrived", nullptr, {}},
        {4, "answersheetStopResultArrived", nullptr, {}},
        {5, "answersheetResultArrived", "AnswerSheetResultSender", {1}},
        {6, "answersheetSubmitCMDArrived", nullptr, {}},
        {7, "answersheetSubmited", nullptr, {}},
        {8, "answersheetResultNoAnswerArrived", nullptr, {}},
        {9, "answersheetQuizPaperArrived", "AnswerSheetTrans", {1}},
        {10, "answersheetRefreshAnswer", nullptr, {}},
        {11, "answersheetQuizPaperExist", nullptr, {}},
        {12, "answersheetSetId", "AnswerSheetSetID", {2, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {13, "answersheetResultStart", nullptr, {}},
        {14, "answersheetQuizTime", "AnswerSheetTime", {0x2C, 0x01, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kAnswerSheetEvents[row.id].eventId, row.id);
        log.heard.clear();
        std::vector<uint8_t> bytes = row.bytes;
        Raise(work, row.id, bytes);
        std::fill(bytes.begin(), bytes.end(), 0);  // the payload must not point into them
        ASSERT_EQ(log.heard.size(), 1u);
        EXPECT_EQ(log.heard[0].name, row.name);
        if (row.payloadClass == nullptr) {
            EXPECT_TRUE(log.heard[0].userInfo.empty());
            continue;
        }
        ASSERT_EQ(log.heard[0].userInfo.size(), 1u);
        EXPECT_EQ(log.heard[0].userInfo.begin()->first, row.payloadClass);
        const fnd::Value& object = log.heard[0].userInfo.begin()->second;
        if (auto* trans = object.object<AnswerSheetTrans>()) {
            EXPECT_TRUE(trans->bSuccess());
        } else if (auto* result = object.object<AnswerSheetResultSender>()) {
            EXPECT_TRUE(result->bSuccess());
            EXPECT_EQ(result->data(), nullptr);
        } else if (auto* id = object.object<AnswerSheetSetID>()) {
            ASSERT_EQ(id->clientIDSize(), 6u);
            EXPECT_EQ(std::vector<uint8_t>(id->clientID(), id->clientID() + 6), row.bytes);
        } else if (auto* time = object.object<AnswerSheetTime>()) {
            EXPECT_EQ(time->time(), 300u);
        } else {
            ADD_FAILURE() << "no payload object of the row's class";
        }
    }
}

TEST_F(AnswerSheetWork, EntryPointsWithoutAWorkDoNothing) {
    uint8_t byte = 1;
    EXPECT_EQ(AnswerSheet_Submit(), 0);
    EXPECT_EQ(SetAnswer(1, 1, &byte), 0);
    AnswerSheet_RecvResult();
    EXPECT_EQ(g_pFileReceiver, nullptr);
    EXPECT_EQ(AnswerSheet_GetTestGuidByte(), _GUID());
    AnswerSheet_ResultReceived();
    EXPECT_TRUE(g_bAnswerSheetResultShow);
    AnswerSheet_SetResultShow(false);
    EXPECT_FALSE(g_bAnswerSheetResultShow);
    net.RunFor(0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(AnswerSheetWork, AnswersGoOutUnchangedAndSubmitAnnouncesQuestionZeroFirst) {
    StartAnswerSheet(kSheet);
    std::vector<uint8_t> answer(1500);
    for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(SetAnswer(4, static_cast<unsigned>(answer.size()), answer.data()), 0);
    EXPECT_EQ(SetAnswer(5, 0, answer.data()), 0);  // nothing to send
    EXPECT_EQ(SetAnswer(6, 3, nullptr), 0);
    net.RunFor(0);
    const std::vector<AnswerPiece> pieces = AnswerPieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].sheetValue, kSheetValue);
    EXPECT_EQ(pieces[0].question, 4u);
    EXPECT_EQ(pieces[0].answerLength, 1500u);
    EXPECT_TRUE(std::equal(pieces[0].piece.begin(), pieces[0].piece.end(), answer.begin()));

    answerTransaction->SetWorkingQuestion(3);  // the student was looking at question 3
    net.RunFor(0);
    sent.clear();
    EXPECT_EQ(AnswerSheet_Submit(), 0);
    net.RunFor(0);
    const auto announcements = Announcements();
    ASSERT_EQ(announcements.size(), 2u);
    EXPECT_EQ(announcements[0].state, CAnswerSheetClientTransaction::kAnswering);
    EXPECT_EQ(announcements[0].workingQuestion, 0u);
    EXPECT_EQ(announcements[1].state, CAnswerSheetClientTransaction::kSubmitting);
}

TEST_F(AnswerSheetWork, RecvResultWaitsForAnAnnouncedCast) {
    AnswerSheetMainWork& work = StartAnswerSheet(kSheet);
    work.SetTestId(kSheet);
    AnswerSheet_RecvResult();
    EXPECT_EQ(AnswerSheet_GetTestGuidByte(), kSheet);
    EXPECT_EQ(work.ResultPhase(), 0);
    EXPECT_EQ(g_pFileReceiver, nullptr);
}

TEST_F(AnswerSheetWork, PlacedFilesAreWhereTheViewsReadThem) {
    const std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(PlaceQuizPaper(bytes),
              CHelpFunction::GetDocumentsFolder() + "/Quiz/AnswerSheet/Temp/.quizpapertemp");
    EXPECT_EQ(PlaceResultFile(bytes),
              CHelpFunction::GetDocumentsFolder() + "/Quiz/AnswerSheet/Temp/.testresulttemp");
    EXPECT_TRUE(std::filesystem::exists(AnswerSheetMainWork::ResultFilePath()));
}
