// The survey work: its event table as the views hear it, the one answer record and the state
// that follows a successful send only.
#include <gtest/gtest.h>

#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Library/LibOcNetworkDataModel/StudentCommandParams.h"
#include "tests/LibAnswerSheet/StudentQuizHarness.h"

namespace {

const _GUID kSurvey{{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C,
                     0x1D, 0x1E, 0x1F}};

std::vector<uint8_t> Record(int32_t answer) {
    std::vector<uint8_t> bytes{2, 0, 0, 0};
    bytes.insert(bytes.end(), kSurvey.bytes.begin(), kSurvey.bytes.end());
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(answer >> (8 * b)));
    return bytes;
}

const std::vector<uint8_t> kAnswered{0x0A, 0, 0, 0};

class SurveyWork : public astest::StudentQuizHarness {};

}  // namespace

TEST_F(SurveyWork, EventTableRowsReachTheViews) {
    ASSERT_EQ(kSurveyEvents.size(), 4u);
    SurveyMainWork& work = StartSurvey(kSurvey, 0, false);
    EXPECT_EQ(SurveyMainWork::GetSurveyMainWorkInstance(), &work);
    astest::NotificationLog log(kSurveyEvents);
    // The survey-start record: a true/false question "ab" worth 3, with no picture.
    std::vector<uint8_t> start(10268, 0);
    start[0] = 2;
    start[2] = 3;
    start[4] = 'a';
    start[6] = 'b';
    const char* names[] = {"surveyStart", "surveyStop", "surveyProcessStart", "surveyProcessStop"};
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(names[id]);
        log.heard.clear();
        Raise(work, id, id == 2 ? start : std::vector<uint8_t>{});
        ASSERT_EQ(log.heard.size(), 1u);
        EXPECT_EQ(log.heard[0].name, names[id]);
        if (id != 2) {
            EXPECT_TRUE(log.heard[0].userInfo.empty());
            continue;
        }
        ASSERT_EQ(log.heard[0].userInfo.size(), 1u);
        EXPECT_EQ(log.heard[0].userInfo.begin()->first, "SurveyParams");
        auto* params = log.heard[0].userInfo.begin()->second.object<SurveyParams>();
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->wType(), 2u);
        EXPECT_EQ(params->wScore(), 3u);
        EXPECT_EQ(params->strName(), "ab");
    }
}

TEST_F(SurveyWork, OneAnswerIsSentAndTheStateFollowsIt) {
    SurveyMainWork& work = StartSurvey(kSurvey, 90, true);
    EXPECT_EQ(work.JNIJTCGetDuration(), 90u);
    EXPECT_NE(work.JNIJTCIsVote(), 0);
    work.JNIJTCSendAnswer(4);
    ASSERT_EQ(surveySender.sent.size(), 1u);
    EXPECT_EQ(surveySender.sent[0], Record(4));
    ASSERT_EQ(surveySender.reports.size(), 1u);
    EXPECT_EQ(surveySender.reports[0], kAnswered);
    EXPECT_EQ(work.JNIJTCGetState(), SurveyMainWork::SURVEY_STATE_ANSWERED);
    work.JNIJTCSendAnswer(1);  // a second answer goes nowhere
    EXPECT_EQ(surveySender.sent.size(), 1u);
    EXPECT_EQ(surveySender.reports.size(), 1u);
}

TEST_F(SurveyWork, AFailedSendKeepsTheSurveyAnswerable) {
    SurveyMainWork& work = StartSurvey(kSurvey, 0, false);
    EXPECT_EQ(work.JNIJTCGetDuration(), 0u);
    EXPECT_EQ(work.JNIJTCIsVote(), 0);
    surveySender.sendSucceeds = false;
    work.JNIJTCSendAnswer(0);  // no choice is still an answer
    EXPECT_EQ(surveySender.sent.size(), 1u);
    EXPECT_TRUE(surveySender.reports.empty());
    EXPECT_EQ(work.JNIJTCGetState(), SurveyMainWork::SURVEY_STATE_ANSWERING);
    surveySender.sendSucceeds = true;
    work.JNIJTCSendAnswer(0);
    ASSERT_EQ(surveySender.sent.size(), 2u);
    EXPECT_EQ(surveySender.sent[1], Record(0));
    EXPECT_EQ(surveySender.reports.size(), 1u);
    EXPECT_EQ(work.JNIJTCGetState(), SurveyMainWork::SURVEY_STATE_ANSWERED);
}

TEST_F(SurveyWork, AnswersOutsideTheAnsweringStateAreDropped) {
    SurveyMainWork& work = StartSurvey(kSurvey, 0, false);
    for (int32_t state : {0, 4, 6, 10}) {
        work.SetState(state);
        work.JNIJTCSendAnswer(1);
        EXPECT_EQ(work.JNIJTCGetState(), state);
    }
    EXPECT_TRUE(surveySender.sent.empty());
    EXPECT_TRUE(surveySender.reports.empty());
}
