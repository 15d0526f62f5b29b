// The sheet and the test records: defaults, lookups and who shares what.
#include <gtest/gtest.h>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetTestInfo.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/QuestionFactory.h"

namespace {

// An essay answer that tells when it is destroyed.
class TrackedAnswer : public CEssayAnswer {
public:
    explicit TrackedAnswer(bool& destroyed) : destroyed_(destroyed) {}
    ~TrackedAnswer() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

QuestionPtr Question(QUESTION_TYPE type, int32_t index) {
    return QuestionPtr(CreateQuestionInstance(type, index));
}

}  // namespace

TEST(AnswerSheet, NewSheetDefaults) {
    CAnswerSheet sheet;
    EXPECT_EQ(sheet.GetName(), "");
    EXPECT_EQ(sheet.GetDuration(), 10u);
    EXPECT_EQ(sheet.GetQuestionNumberType(), 0);
    EXPECT_TRUE(sheet.GetPapers().empty());
    EXPECT_EQ(sheet.GetImageCount(), 0u);
    EXPECT_EQ(sheet.GetQuestionCount(), 0u);
}

TEST(AnswerSheet, GetQuestionByPosition) {
    CAnswerSheet sheet;
    EXPECT_EQ(sheet.GetQuestion(0), nullptr);
    sheet.SetQuestions({Question(QUESTION_TYPE_ESSAY, 4)});
    EXPECT_EQ(sheet.GetQuestion(-1), nullptr);
    EXPECT_EQ(sheet.GetQuestion(1), nullptr);
    ASSERT_NE(sheet.GetQuestion(0), nullptr);
    EXPECT_EQ(sheet.GetQuestion(0)->GetIndex(), 4);
}

TEST(AnswerSheet, CopiesShareQuestionsAndOutliveDeleteAllQuestion) {
    CAnswerSheet sheet;
    sheet.SetQuestions({Question(QUESTION_TYPE_ESSAY, 0)});
    const std::weak_ptr<AQuestion> watch = sheet.GetQuestion().front();

    CAnswerSheet copy = sheet;
    copy.GetQuestion(0)->GetAnswer()->ToEssayAnswer()->SetAnswer("seen by both");
    EXPECT_EQ(sheet.GetQuestion(0)->GetAnswer()->ToEssayAnswer()->GetAnswer(), "seen by both");

    sheet.DeleteAllQuestion();
    EXPECT_EQ(sheet.GetQuestionCount(), 0u);
    ASSERT_NE(copy.GetQuestion(0), nullptr);  // still safe to use through the other copy
    EXPECT_FALSE(watch.expired());
    copy.DeleteAllQuestion();
    EXPECT_TRUE(watch.expired());
}

TEST(StudentAnswer, DefaultsAndAnswerReplacement) {
    CStudentAnswer record;
    EXPECT_EQ(record.GetQuestionIndex(), -1);
    EXPECT_EQ(record.GetScore(), -1.0f);
    EXPECT_EQ(record.GetAnswer(), nullptr);
    EXPECT_EQ(record.GetClientID(), tagCLIENTID{});

    bool firstDestroyed = false;
    record.SetAnswer(std::make_unique<TrackedAnswer>(firstDestroyed));
    record.SetAnswer(std::make_unique<CEssayAnswer>());
    EXPECT_TRUE(firstDestroyed);

    record.SetStudentInfo("Ana", tagCLIENTID{{1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(record.GetStudentName(), "Ana");
    EXPECT_EQ(record.GetClientID().abMac[5], 6);
}

TEST(AnswerSheetTestResult, CopiesShareQuestionsAndGradedAnswers) {
    CAnswerSheet sheet;
    sheet.SetName("quiz");
    sheet.SetQuestions({Question(QUESTION_TYPE_CHOICE, 0)});
    CAnswerSheetTestInfo info;
    info.SetTestTime("2026-12-13 08:00");
    info.SetStudentInfo({{"Ana", tagCLIENTID{{1, 2, 3, 4, 5, 6}}, 42000}});
    auto graded = std::make_shared<CStudentAnswer>();

    CAnswerSheetTestResult result;
    result.setAnswerSheet(sheet);
    result.setTestInfo(info);
    result.setStudentAnswers({graded});

    EXPECT_EQ(result.getAnswerSheet().GetName(), "quiz");
    EXPECT_EQ(result.getAnswerSheet().GetQuestion(0), sheet.GetQuestion(0));
    EXPECT_EQ(result.getTestInfo().m_strTestTime, "2026-12-13 08:00");
    EXPECT_EQ(result.getTestInfo().GetStudentInfo().at(0).m_dwStudentCostTime, 42000u);
    EXPECT_EQ(result.getStudentAnswers().at(0), graded);
}

TEST(HelpFunction, ClearStudentAnswerSkipsNullEntries) {
    bool destroyed = false;
    auto graded = std::make_shared<CStudentAnswer>();
    graded->SetAnswer(std::make_unique<TrackedAnswer>(destroyed));
    std::vector<StudentAnswerPtr> answers{nullptr, std::move(graded), nullptr};
    CHelpFunction::ClearStudentAnswer(answers);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(destroyed);
}
