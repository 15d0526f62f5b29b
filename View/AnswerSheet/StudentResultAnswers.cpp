#include "View/AnswerSheet/StudentResultAnswers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Library/LibAnswerSheetDataStruct/Answer.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"

void StudentResultAnswers::collect(const CAnswerSheetTestResult& result,
                                   const tagCLIENTID& clientID) {
    m_answers.clear();
    for (const StudentAnswerPtr& a : result.getStudentAnswers())
        if (a && a->GetClientID() == clientID) m_answers.push_back(a.get());
}

float StudentResultAnswers::totalScore() const {
    float total = 0;
    for (const CStudentAnswer* a : m_answers)
        if (a->GetScore() > 0) total += a->GetScore();
    return total;
}

const CStudentAnswer* StudentResultAnswers::answerTo(int32_t questionIndex) const {
    for (const CStudentAnswer* a : m_answers)
        if (a->GetQuestionIndex() == questionIndex) return a;
    return nullptr;
}

const AAnswer* StudentResultAnswers::answerOfKind(const AQuestion& question) const {
    const CStudentAnswer* student = answerTo(question.GetIndex());
    const AAnswer* a = student ? student->GetAnswer() : nullptr;
    return a && a->GetType() == question.GetType() ? a : nullptr;
}

const AAnswer* StudentResultAnswers::correctAnswer(const AQuestion& question) {
    const AAnswer* a = question.GetAnswer();
    return a && a->GetType() == question.GetType() ? a : nullptr;
}

int32_t StudentResultAnswers::blankCountOf(const AQuestion& question) {
    return question.GetType() == QUESTION_TYPE_COMPLETION
               ? std::max(0, question.ToCompletionQuestion()->GetBlankCount())
               : 0;
}

std::vector<int32_t> StudentResultAnswers::choiceOf(const AAnswer* answer) {
    return answer ? answer->ToChoiceAnswer()->GetChoiceIndex() : std::vector<int32_t>{};
}

int32_t StudentResultAnswers::trueFalseOf(const AAnswer* answer) {
    return answer ? answer->ToTrueFalseAnswer()->GetAnswer() : CTrueFalseAnswer::AV_NULL;
}

// Padded to the blank count, so no view indexes past its rows.
std::vector<std::string> StudentResultAnswers::completionOf(const AQuestion& question,
                                                            const AAnswer* answer) {
    const int32_t blanks = blankCountOf(question);
    if (!answer) return std::vector<std::string>(static_cast<size_t>(blanks));
    const std::string& text = answer->ToCompletionAnswer()->GetAnswer();
    if (text.empty()) return {};
    auto items = CCompletionAnswer::AnswerStringToAnswerItem(text, blanks);
    items.resize(static_cast<size_t>(blanks));
    return items;
}

std::string StudentResultAnswers::textOf(const AAnswer* answer) {
    if (!answer) return {};
    return answer->GetType() == QUESTION_TYPE_ESSAY ? answer->ToEssayAnswer()->GetAnswer()
                                                    : answer->ToHandWritingAnswer()->GetAnswer();
}

int32_t StudentResultAnswers::points(float score) {
    if (std::isnan(score)) return 0;
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(score)), kMin, kMax));
}
