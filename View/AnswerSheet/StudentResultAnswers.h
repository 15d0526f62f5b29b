// One student's graded answers picked out of a test result, in the result's order, with the
// readers that turn an answer into what the result views show. The result views (the result
// list, the quiz paper in result mode) share it so both count and pair the same answers.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetTestInfo.h"
#include "Library/LibAnswerSheetDataStruct/Question.h"
#include "Library/LibAnswerSheetDataStruct/StudentAnswer.h"

class StudentResultAnswers {
public:
    // Keeps the answers of `result` whose client id is `clientID` in all 6 bytes. The answers
    // stay the result's: it outlives this.
    void collect(const CAnswerSheetTestResult& result, const tagCLIENTID& clientID);
    // The points of the kept answers above 0; zero and negative scores add nothing.
    float totalScore() const;
    // The first kept answer to that question index, or null.
    const CStudentAnswer* answerTo(int32_t questionIndex) const;
    // The student's answer to the question when it is of the question's kind, or null.
    const AAnswer* answerOfKind(const AQuestion& question) const;
    const std::vector<const CStudentAnswer*>& answers() const { return m_answers; }

    // The question's own answer (the correct one) when it is of the question's kind, or null.
    static const AAnswer* correctAnswer(const AQuestion& question);
    // Readers of an answer of the kind, or null for none.
    static std::vector<int32_t> choiceOf(const AAnswer* answer);
    static int32_t trueFalseOf(const AAnswer* answer);
    // The items of a completion answer, as many as the question's blanks (missing ones empty,
    // extra ones dropped); none for an empty answer string; empty items without an answer.
    static std::vector<std::string> completionOf(const AQuestion& question, const AAnswer* answer);
    // The text of an essay answer or the image path of a handwriting answer.
    static std::string textOf(const AAnswer* answer);
    static int32_t blankCountOf(const AQuestion& question);
    // Points as whole numbers, truncated toward zero; a score from a file that is no number
    // gives 0, one beyond the int range its nearest end.
    static int32_t points(float score);

private:
    std::vector<const CStudentAnswer*> m_answers;
};
