// The question family and the two factories.
#include <gtest/gtest.h>

#include "Library/LibAnswerSheetDataStruct/AnswerFactory.h"
#include "Library/LibAnswerSheetDataStruct/ModelAssert.h"
#include "Library/LibAnswerSheetDataStruct/QuestionFactory.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"

namespace question_test {
const std::string kSep(1, CCompletionAnswer::kSeparator);
const std::string kEmpty(1, CCompletionAnswer::kEmptyBlank);

TEST(QuestionFactory, MakesEachKnownKindWithItsDefaults) {
    struct Case {
        QUESTION_TYPE code;
        float score;
        int32_t choices;  // -1: not a choice question
        int32_t blanks;   // -1: not a completion question
    };
    const Case cases[] = {
        {QUESTION_TYPE_CHOICE, 1.0f, 4, -1},        {QUESTION_TYPE_TRUE_FALSE, 1.0f, -1, -1},
        {QUESTION_TYPE_COMPLETION, 1.0f, -1, 1},    {QUESTION_TYPE_ESSAY, 10.0f, -1, -1},
        {QUESTION_TYPE_HANDWRITING, 10.0f, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto question = CreateQuestionInstance(c.code, 7);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetType(), c.code);
        EXPECT_EQ(question->GetAnswer()->GetType(), c.code);
        EXPECT_FALSE(question->GetAnswer()->IsValid());
        EXPECT_EQ(question->GetIndex(), 7);
        EXPECT_EQ(question->m_strNumber, "7");
        EXPECT_EQ(question->m_strExtra, "");
        EXPECT_EQ(question->m_ptPosition.x, 0);
        EXPECT_EQ(question->m_ptPosition.y, 0);
        EXPECT_EQ(question->m_fScore, c.score);
        if (c.choices >= 0) {
            EXPECT_EQ(question->ToChoiceQuestion()->GetChoiceCount(), c.choices);
        }
        if (c.blanks >= 0) {
            EXPECT_EQ(question->ToCompletionQuestion()->GetBlankCount(), c.blanks);
        }

        const auto answer = CreateAnswerInstance(c.code);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->GetType(), c.code);
    }
}

TEST(QuestionFactory, UnknownKindsGiveNothingAndAreReported) {
    for (int32_t code : {4, 6, 10000, -1, INT32_MIN}) {
        SCOPED_TRACE(code);
        const uint64_t failures = ModelAssert::FailureCount();
        EXPECT_EQ(CreateQuestionInstance(static_cast<QUESTION_TYPE>(code), 0), nullptr);
        EXPECT_EQ(CreateAnswerInstance(static_cast<QUESTION_TYPE>(code)), nullptr);
        EXPECT_GE(ModelAssert::FailureCount(), failures + 2);
    }
}

TEST(Question, SetChoiceCountDropsOnlyOnShrinking) {
    CChoiceQuestion question(std::make_unique<CChoiceAnswer>(), 0, 4);
    question.GetAnswer()->ToChoiceAnswer()->SetChoiceIndex({0, 1, 3});
    question.SetChoiceCount(2);
    EXPECT_EQ(question.GetChoiceCount(), 2);
    EXPECT_EQ(question.GetAnswer()->ToChoiceAnswer()->GetChoiceIndex(),
              (std::vector<int32_t>{0, 1}));
    question.SetChoiceCount(6);
    EXPECT_EQ(question.GetChoiceCount(), 6);
    EXPECT_EQ(question.GetAnswer()->ToChoiceAnswer()->GetChoiceIndex(),
              (std::vector<int32_t>{0, 1}));
}

TEST(Question, SetBlankCountPadsAndTrimsTheAnswer) {
    CCompletionQuestion question(std::make_unique<CCompletionAnswer>(), 0, 1);
    CCompletionAnswer* answer = question.GetAnswer()->ToCompletionAnswer();
    answer->SetAnswer("x");
    question.SetBlankCount(3);
    EXPECT_EQ(answer->GetAnswer(), "x" + kSep + kEmpty + kSep + kEmpty);
    question.SetBlankCount(1);
    EXPECT_EQ(answer->GetAnswer(), "x");
    question.SetBlankCount(0);
    EXPECT_EQ(answer->GetAnswer(), "");
    EXPECT_EQ(question.GetBlankCount(), 0);

    // A count from a received paper on an unanswered question costs nothing.
    question.SetBlankCount(INT32_MAX);
    EXPECT_EQ(question.GetBlankCount(), INT32_MAX);
    EXPECT_EQ(answer->GetAnswer(), "");
}

TEST(Question, CloneCopiesEverythingWithItsOwnAnswer) {
    CCompletionQuestion question(std::make_unique<CCompletionAnswer>(), 3, 2);
    question.GetAnswer()->ToCompletionAnswer()->SetAnswer("a" + kSep + "b");
    question.m_strNumber = "3a";
    question.m_strExtra = "extra";
    question.m_ptPosition = {-4, 12};
    question.m_fScore = 2.5f;

    const auto clone = question.Clone();
    const CCompletionQuestion* copy = clone->ToCompletionQuestion();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIndex(), 3);
    EXPECT_EQ(copy->GetBlankCount(), 2);
    EXPECT_EQ(copy->m_strNumber, "3a");
    EXPECT_EQ(copy->m_strExtra, "extra");
    EXPECT_EQ(copy->m_ptPosition.y, -4);
    EXPECT_EQ(copy->m_ptPosition.x, 12);
    EXPECT_EQ(copy->m_fScore, 2.5f);
    EXPECT_NE(copy->GetAnswer(), question.GetAnswer());
    EXPECT_TRUE(copy->GetAnswer()->Equal(question.GetAnswer()));
}

TEST(Question, BrokenPreconditionsAreReportedAndLeaveAUsableQuestion) {
    uint64_t failures = ModelAssert::FailureCount();
    CEssayQuestion noAnswer(nullptr, 1);
    ASSERT_NE(noAnswer.GetAnswer(), nullptr);
    EXPECT_EQ(noAnswer.GetAnswer()->GetType(), QUESTION_TYPE_ESSAY);
    CChoiceQuestion wrongAnswer(std::make_unique<CEssayAnswer>(), 2, 4);
    EXPECT_NE(wrongAnswer.GetAnswer()->ToChoiceAnswer(), nullptr);
    EXPECT_EQ(ModelAssert::FailureCount(), failures + 2);

    failures = ModelAssert::FailureCount();
    noAnswer.SetIndex(INVALID_QUESTION_INDEX);
    EXPECT_EQ(noAnswer.GetIndex(), 1);
    const AAnswer* kept = noAnswer.GetAnswer();
    noAnswer.SetAnswer(std::make_unique<CTrueFalseAnswer>());
    noAnswer.SetAnswer(nullptr);
    EXPECT_EQ(noAnswer.GetAnswer(), kept);
    EXPECT_EQ(noAnswer.ToChoiceQuestion(), nullptr);
    EXPECT_EQ(ModelAssert::FailureCount(), failures + 4);

    auto replacement = std::make_unique<CEssayAnswer>();
    replacement->SetAnswer("new");
    noAnswer.SetAnswer(std::move(replacement));
    EXPECT_EQ(noAnswer.GetAnswer()->ToEssayAnswer()->GetAnswer(), "new");
}

TEST(Question, DiagnosticTexts) {
    CChoiceQuestion choice(std::make_unique<CChoiceAnswer>(), 2, 4);
    EXPECT_EQ(choice.ToString(),
              "<<class-CChoiceQuestion>>(I am a choice question object number is 2 and have 4 "
              "choice, my answer is {<<class-CChoiceAnswer>>(I am a choice question answer, "
              "choice index is )})");
    CHandWritingQuestion handwriting(std::make_unique<CHandWritingAnswer>(), 1);
    EXPECT_EQ(handwriting.ToString(),
              "<<class-CHandWritingQuestion>>(I am a hand writing question object number is 1, "
              "my answer is {<<class-CHandWritingAnswer>(I am a hand writing question answer, "
              "file path is )>}");
    CTrueFalseQuestion trueFalse(std::make_unique<CTrueFalseAnswer>(), 0);
    EXPECT_NE(trueFalse.ToString().find(" null "), std::string::npos);
}

}  // namespace question_test
