// The stream writers against the hand-made golden bytes, and the answer data of each kind.
#include <gtest/gtest.h>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/QuestionFactory.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibAnswerSheetDataStruct/TempDocuments.h"
#include "tests/LibAnswerSheetDataStruct/TestBytes.h"

using astest::Vec;

namespace stream_writer_test {

QuestionPtr Question(QUESTION_TYPE type, int32_t index) {
    return QuestionPtr(CreateQuestionInstance(type, index));
}

class StreamWriter : public astest::TempDocumentsTest {};

TEST_F(StreamWriter, PapersMatchTheGoldenBytes) {
    CByteBuffer out;
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizPaper(out, CAnswerSheet()));
    EXPECT_EQ(Vec(out), Vec(golden::kEmptyPaper));

    CAnswerSheet sheet;
    sheet.SetName("ab");
    QuestionPtr choice = Question(QUESTION_TYPE_CHOICE, 0);
    choice->m_ptPosition.x = -3;
    choice->m_ptPosition.y = 5;
    sheet.SetQuestions({choice});
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizPaper(out, sheet));
    EXPECT_EQ(Vec(out), Vec(golden::kOneChoicePaper));
}

TEST_F(StreamWriter, OneAnswerStreamsMatchTheGoldenBytes) {
    CChoiceAnswer choice;
    CByteBuffer out;
    ASSERT_TRUE(CAnswerSheetStream::ToStream_AnswerNetSend(out, 5, &choice));
    EXPECT_EQ(Vec(out), Vec(golden::kInvalidOneAnswer));
    choice.SetChoiceIndex({1, 3});
    ASSERT_TRUE(CAnswerSheetStream::ToStream_AnswerNetSend(out, 2, &choice));
    EXPECT_EQ(Vec(out), Vec(golden::kChoiceOneAnswer));
}

TEST_F(StreamWriter, NetSendCopiesTheDescriptionAndContent) {
    CReadElement paper;
    ASSERT_EQ(CReadElement::Parse(golden::kEmptyPaper, paper), ElementError::kNone);
    _GUID id;
    for (uint8_t i = 0; i < 16; ++i) id.bytes[i] = i;
    CByteBuffer out;
    CAnswerSheetStream::ToStream_QuizNetSend(out, id, paper.FindChild(ElementTag::kDescription),
                                             paper.FindChild(ElementTag::kContent));
    EXPECT_EQ(Vec(out), Vec(golden::kNetSendEmptyPaper));
}

TEST_F(StreamWriter, AnswerDataOfEachKind) {
    const std::string drawing = WriteFile("drawing.png", std::vector<uint8_t>{0x89, 'P', 'N'});
    CChoiceAnswer choice;
    choice.SetChoiceIndex({1, 3});
    CTrueFalseAnswer wrong;
    wrong.SetAnswer(CTrueFalseAnswer::AV_WRONG);
    CCompletionAnswer completion;
    completion.SetAnswer("ab");
    CEssayAnswer essay;
    essay.SetAnswer("a");
    CHandWritingAnswer handwriting;
    handwriting.SetAnswer(drawing);
    struct Case {
        const char* name;
        const AAnswer* answer;
        std::vector<uint8_t> data;
    } cases[] = {
        {"choice", &choice, {1, 0, 0, 0, 3, 0, 0, 0}},
        {"true/false", &wrong, {1, 0, 0, 0}},
        {"completion", &completion, {0x61, 0, 0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"essay", &essay, {0x61, 0, 0, 0, 0, 0, 0, 0}},
        {"handwriting", &handwriting, {0x89, 'P', 'N'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CByteBuffer out;
        ASSERT_TRUE(CAnswerSheetStream::ToStream_AnswerData(out, c.answer));
        EXPECT_EQ(Vec(out), c.data);
    }
}

TEST_F(StreamWriter, UnreadableDrawingFailsOneAnswerButNotTheAnswersStream) {
    CAnswerSheet sheet;
    QuestionPtr lost = Question(QUESTION_TYPE_HANDWRITING, 0);
    lost->GetAnswer()->ToHandWritingAnswer()->SetAnswer(Path("gone.png"));
    QuestionPtr choice = Question(QUESTION_TYPE_CHOICE, 2);
    choice->GetAnswer()->ToChoiceAnswer()->SetChoiceIndex({1, 3});
    sheet.SetQuestions({lost, Question(QUESTION_TYPE_ESSAY, 1), choice});

    CByteBuffer out;
    EXPECT_FALSE(CAnswerSheetStream::ToStream_AnswerNetSend(out, 0, lost->GetAnswer()));
    EXPECT_TRUE(out.IsEmpty());
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizAnswers(out, sheet));
    // Only the choice is left: 23 { 24 { 13 = 2, 25 = {1, 3} } }.
    CReadElement root;
    ASSERT_EQ(CReadElement::Parse(out.GetBytes(), root), ElementError::kNone);
    EXPECT_EQ(root.GetTag(), ElementTag::kAnswers);
    EXPECT_FALSE(root.FindChild(ElementTag::kAnswer, 1).IsPresent());
    const CReadElement answer = root.FindChild(ElementTag::kAnswer);
    EXPECT_EQ(answer.FindChild(ElementTag::kQuestionIndex).ReadInt(), 2);
    EXPECT_EQ(Vec(answer.FindChild(ElementTag::kAnswerData).GetPayload()),
              (std::vector<uint8_t>{1, 0, 0, 0, 3, 0, 0, 0}));

    lost->GetAnswer()->ToInValid();
    choice->GetAnswer()->ToInValid();
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizAnswers(out, sheet));
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(StreamWriter, UnreadablePaperImageFailsThePaperAndLeavesTheOutput) {
    CAnswerSheet sheet;
    sheet.SetPapers({WriteFile("page1.png", std::vector<uint8_t>{1, 2}), Path("gone.png")});
    CByteBuffer out;
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizPaper(out, CAnswerSheet()));
    EXPECT_FALSE(CAnswerSheetStream::ToStream_QuizPaper(out, sheet));
    EXPECT_EQ(Vec(out), Vec(golden::kEmptyPaper));
}

}  // namespace stream_writer_test
